// The run object's slots and the one pointer to the current run.
#include "base/run.h"

#include <atomic>

namespace {

// A count of part types, not state of any run: each type takes its slot once, for good.
std::atomic<std::size_t> slotsTaken{0};

// The pointer GLUT's callbacks and the exit handlers reach the run through.
RunState *current = nullptr;

} // namespace

RunState::RunState() = default;

RunState::~RunState() {
    for (auto slot = made.rbegin(); slot != made.rend(); ++slot) {
        slots[*slot].reset();
    }
    if (current == this) {
        current = nullptr;
    }
}

std::size_t RunState::newSlot() {
    return slotsTaken++;
}

RunState &currentRun() {
    if (current == nullptr) {
        // The process's own run, for as long as the process: never destroyed, so exit
        // handlers and GLUT's last callbacks still find their state after main() and the
        // static destructors are done.
        static RunState *const processRun = new RunState;
        current = processRun;
    }
    return *current;
}

void setCurrentRun(RunState *run) {
    current = run;
}
