// The clock of the window's animation, which Space stops and '.' steps.
#include "viewer/frame_clock.h"

#include <chrono>

#include "viewer/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

bool started = false;
bool paused = false;
Clock::time_point startedAt;
Clock::time_point pausedAt;
// Time stood still before the current pause, and the seconds added by steps.
Clock::duration stoodStill{0};
double steppedSeconds = 0.0;

} // namespace

bool clockPaused() {
    return paused;
}

void toggleClockPause() {
    const Clock::time_point now = Clock::now();
    if (paused) {
        stoodStill += now - pausedAt;
    } else {
        pausedAt = now;
    }
    paused = !paused;
}

void stepClock() {
    if (!paused) {
        return;
    }
    frameTime = frameTime + 1.0f;
    steppedSeconds += 1.0 / 60.0;
}

void startClock() {
    if (!started) {
        startedAt = paused ? pausedAt : Clock::now();
        started = true;
    }
}

double clockSeconds() {
    startClock();
    const Clock::time_point now = paused ? pausedAt : Clock::now();
    return std::chrono::duration<double>(now - startedAt - stoodStill).count() + steppedSeconds;
}

void resetClock() {
    started = false;
    paused = false;
    stoodStill = Clock::duration{0};
    steppedSeconds = 0.0;
}
