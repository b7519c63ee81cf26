// The one object that owns a run's state. Every file that keeps something from one call to
// the next keeps it in a part of the current run: a struct of its own, made on its first use
// and destroyed with the run, so a fresh run (a test's, say) starts from nothing without
// knowing what any file keeps. The parts are looked up by a slot fixed per type, which costs
// a frame no more than a global did.
//
// GLUT's callbacks, the exit handlers and the lower layers reach the run through the one
// pointer behind currentRun(): the process's own run unless a test sets one of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class RunState {
  public:
    RunState();
    ~RunState();
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;
    RunState(RunState &&) = delete;
    RunState &operator=(RunState &&) = delete;

    // This run's part of type Part, made (value-initialised) on first use.
    template <class Part> Part &part();

  private:
    struct Slot {
        Slot() = default;
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;
        Slot(Slot &&) = delete;
        Slot &operator=(Slot &&) = delete;
        virtual ~Slot() = default;
    };
    template <class Part> struct Holder final : Slot { Part value{}; };
    static std::size_t newSlot();
    template <class Part> static std::size_t slotOf() {
        static const std::size_t slot = newSlot();
        return slot;
    }
    std::vector<std::unique_ptr<Slot>> slots;
    // The order parts were made in, so that they are destroyed the other way round.
    std::vector<std::size_t> made;
};

// The run the process (or the test) is in. Before anything sets one, the process's own.
RunState &currentRun();
// Makes run the current one; nullptr goes back to the process's own.
void setCurrentRun(RunState *run);

// The current run's part of type Part: what each file calls to reach its own state.
template <class Part> Part &runPart() {
    return currentRun().part<Part>();
}

template <class Part> Part &RunState::part() {
    const std::size_t slot = slotOf<Part>();
    if (slot >= slots.size()) {
        slots.resize(slot + 1);
    }
    std::unique_ptr<Slot> &held = slots[slot];
    if (!held) {
        held = std::make_unique<Holder<Part>>();
        made.push_back(slot);
    }
    return static_cast<Holder<Part> &>(*held).value;
}
