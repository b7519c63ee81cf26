// The clock of the window's animation, which Space stops and '.' steps.
#include "viewer/frame_clock.h"

#include <chrono>

#include "base/run.h"
#include "viewer/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Works the seconds out afresh at each reading instead of adding them up frame by frame: the span
// from startedAt to now, less the time stood still, plus the steps. While paused, pausedAt stands
// in for now, so readings hold still until a step.
struct FrameClock {
    bool started = false;
    bool paused = false;
    Clock::time_point startedAt;
    Clock::time_point pausedAt;
    // Time stood still before the current pause, and the seconds added by steps.
    Clock::duration stoodStill{0};
    double steppedSeconds = 0.0;
};

FrameClock &frameClock() {
    return runPart<FrameClock>();
}

} // namespace

bool clockPaused() {
    return frameClock().paused;
}

void toggleClockPause() {
    FrameClock &c = frameClock();
    const Clock::time_point now = Clock::now();
    if (c.paused) {
        // Started at 0 s, paused at 10 and resumed at 14, this adds 4, so a reading at 15 gives
        // 11.
        c.stoodStill += now - c.pausedAt;
    } else {
        c.pausedAt = now;
    }
    c.paused = !c.paused;
}

void stepClock() {
    FrameClock &c = frameClock();
    if (!c.paused) {
        return;
    }
    scene().frameCount = scene().frameCount + 1.0f;
    c.steppedSeconds += 1.0 / 60.0;
}

void startClock() {
    FrameClock &c = frameClock();
    if (!c.started) {
        // Started during a pause, the clock reads 0: a later start than pausedAt would make the
        // reading negative.
        c.startedAt = c.paused ? c.pausedAt : Clock::now();
        c.started = true;
    }
}

double clockSeconds() {
    startClock();
    const FrameClock &c = frameClock();
    const Clock::time_point now = c.paused ? c.pausedAt : Clock::now();
    return std::chrono::duration<double>(now - c.startedAt - c.stoodStill).count() +
           c.steppedSeconds;
}
