// The run's window events (see window_events.h), the table of a run without a window, and
// timers that belong to the run that set them.
#include "viewer/window_events.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <vector>

#include "base/run.h"

namespace {

const WindowEvents noWindow = {
    [] {},
    [] {},
    [](unsigned, void (*)(int), int) {},
    [](void (*)()) {},
    [](void (*)(int, int)) {},
    [](void (*)(unsigned char, int, int)) {},
    [](void (*)(unsigned char, int, int)) {},
    [](void (*)(int, int, int)) {},
    [](void (*)(int, int, int)) {},
    [] {},
    [](void (*)(int, int, int, int)) {},
    [](void (*)(int, int)) {},
    [](void (*)(int, int)) {},
};

struct RunWindowEvents {
    const WindowEvents *events = &noWindow;
};

// The timers this run set that have yet to fire, each under its ticket.
struct RunTimers {
    struct Waiting {
        int ticket;
        void (*callback)(int);
        int value;
    };
    std::vector<Waiting> waiting;
};

// A count of the timers set in the whole process, not state of any run: a ticket names one
// timer among every run's, so one that fires into a run other than its own finds nothing.
std::atomic<unsigned> ticketsGiven{0};

void fire(int ticket) {
    std::vector<RunTimers::Waiting> &waiting = runPart<RunTimers>().waiting;
    const auto found =
        std::find_if(waiting.begin(), waiting.end(),
                     [ticket](const RunTimers::Waiting &timer) { return timer.ticket == ticket; });
    if (found == waiting.end()) {
        return;
    }
    const RunTimers::Waiting timer = *found;
    waiting.erase(found);
    timer.callback(timer.value);
}

} // namespace

const WindowEvents &windowEvents() {
    return *runPart<RunWindowEvents>().events;
}

void useWindowEvents(const WindowEvents &events) {
    runPart<RunWindowEvents>().events = &events;
}

const WindowEvents &noWindowEvents() {
    return noWindow;
}

void addTimer(unsigned milliseconds, void (*callback)(int value), int value) {
    const int ticket = static_cast<int>(ticketsGiven++ % static_cast<unsigned>(INT_MAX));
    runPart<RunTimers>().waiting.push_back({ticket, callback, value});
    windowEvents().addTimer(milliseconds, fire, ticket);
}
