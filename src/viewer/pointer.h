// The window's pointer. The window keeps one callback of each kind, and more than one part of
// the viewer follows the pointer (the camera, @mouse): each listens here, and every event goes
// to each listener in the order they came.
#pragma once

struct PointerListener {
    // GLUT's mouse callback: a button pressed or released, the wheel as buttons 3 (away from
    // the user) and 4. Shift's state is asked of GLUT inside it (glutGetModifiers).
    void (*button)(int button, int state, int x, int y) = nullptr;
    // The pointer moved with a button held, and with none.
    void (*drag)(int x, int y) = nullptr;
    void (*move)(int x, int y) = nullptr;
    // Asked when a button is pressed (the wheel's included), before any listener hears it: a
    // listener that takes the press (the uniforms' panel, under the pointer) hears it alone,
    // and the drags and the release that follow, until that button is released. Moves with no
    // button held go to every listener. Null: it takes none.
    bool (*takes)(int button, int x, int y) = nullptr;
};

// Adds a listener; the same listener (the same three functions) added again is not added
// twice. The window's callback of a kind is registered, through the run's window events
// (viewer/window_events.h), when the first listener of that kind comes. Call once the window
// exists. Registering makes no GL call: a listener makes the ones an event calls for.
void listenToPointer(const PointerListener &listener);
