// A window of the test's own: a table of window events (viewer/window_events.h) whose
// functions write down what the viewer asks of the window, in a part of the current run, and
// keep the callbacks it registers, for the test to call as a window system would. A test makes
// it the run's with useWindowEvents(fakeWindowEvents()).
#pragma once

#include <string>
#include <vector>

#include "base/run.h"
#include "viewer/window_events.h"

struct FakeWindow {
    // What the viewer asked for, in order: "swap", "redraw", "timer 50", "display", "key up",
    // ...
    std::vector<std::string> asked;
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyDown)(unsigned char, int, int) = nullptr;
    void (*keyUp)(unsigned char, int, int) = nullptr;
    void (*specialDown)(int, int, int) = nullptr;
    void (*specialUp)(int, int, int) = nullptr;
    void (*button)(int, int, int, int) = nullptr;
    void (*drag)(int, int) = nullptr;
    void (*move)(int, int) = nullptr;
    struct Timer {
        unsigned milliseconds;
        void (*fire)(int);
        int ticket;
    };
    // The timers set, fired or not: a test fires one with timer.fire(timer.ticket).
    std::vector<Timer> timers;
};

inline FakeWindow &fakeWindow() {
    return runPart<FakeWindow>();
}

inline const WindowEvents &fakeWindowEvents() {
    static const WindowEvents events = {
        [] { fakeWindow().asked.emplace_back("swap"); },
        [] { fakeWindow().asked.emplace_back("redraw"); },
        [](unsigned milliseconds, void (*fire)(int), int ticket) {
            fakeWindow().asked.push_back("timer " + std::to_string(milliseconds));
            fakeWindow().timers.push_back({milliseconds, fire, ticket});
        },
        [](void (*display)()) {
            fakeWindow().asked.emplace_back("display");
            fakeWindow().display = display;
        },
        [](void (*reshape)(int, int)) {
            fakeWindow().asked.emplace_back("reshape");
            fakeWindow().reshape = reshape;
        },
        [](void (*down)(unsigned char, int, int)) {
            fakeWindow().asked.emplace_back("key down");
            fakeWindow().keyDown = down;
        },
        [](void (*up)(unsigned char, int, int)) {
            fakeWindow().asked.emplace_back("key up");
            fakeWindow().keyUp = up;
        },
        [](void (*down)(int, int, int)) {
            fakeWindow().asked.emplace_back("special down");
            fakeWindow().specialDown = down;
        },
        [](void (*up)(int, int, int)) {
            fakeWindow().asked.emplace_back("special up");
            fakeWindow().specialUp = up;
        },
        [] { fakeWindow().asked.emplace_back("no repeat"); },
        [](void (*button)(int, int, int, int)) {
            fakeWindow().asked.emplace_back("button");
            fakeWindow().button = button;
        },
        [](void (*drag)(int, int)) {
            fakeWindow().asked.emplace_back("drag");
            fakeWindow().drag = drag;
        },
        [](void (*move)(int, int)) {
            fakeWindow().asked.emplace_back("move");
            fakeWindow().move = move;
        },
    };
    return events;
}
