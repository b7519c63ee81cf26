// The window's events as the platform that made the run's context gives them: one table of
// functions that each platform fills (GLUT's window with GLUT's calls, a run without a window
// with calls that do nothing, a test with a fake of its own), reached through the run. The
// viewer's code (the frame, the keys, the pointer, --watch's timer) calls through it and
// never a window system itself.
#pragma once

struct WindowEvents {
    // Shows the frame just drawn (a double-buffered window's swap).
    void (*swapBuffers)();
    // Asks for the display callback to be called again once the waiting events are handled.
    void (*askForRedraw)();
    // Calls fire(ticket) once on the GL thread, after at least milliseconds. The viewer sets
    // timers through addTimer below, which makes each one belong to its run.
    void (*addTimer)(unsigned milliseconds, void (*fire)(int ticket), int ticket);
    // The callbacks, one of each kind: registering one again replaces the one before.
    void (*onDisplay)(void (*draw)());
    void (*onReshape)(void (*reshape)(int width, int height));
    // A key pressed and released: the character typed; the special keys (GLUT_KEY_LEFT, ...).
    void (*onKeyDown)(void (*down)(unsigned char key, int x, int y));
    void (*onKeyUp)(void (*up)(unsigned char key, int x, int y));
    void (*onSpecialKeyDown)(void (*down)(int key, int x, int y));
    void (*onSpecialKeyUp)(void (*up)(int key, int x, int y));
    // A held key stops repeating: a press is one key down and one key up.
    void (*ignoreKeyRepeat)();
    // A button pressed or released (the wheel as buttons 3 and 4); the pointer moved with a
    // button held, and with none.
    void (*onButton)(void (*button)(int button, int state, int x, int y));
    void (*onDrag)(void (*drag)(int x, int y));
    void (*onMove)(void (*move)(int x, int y));
};

// The current run's events: those start-up made the run's with useWindowEvents, or, until
// then, noWindowEvents(). In the frame path, taken once a frame into a local reference.
const WindowEvents &windowEvents();
// Makes events the current run's, from now until the run ends. events must outlive the run
// (the platforms' tables are constants).
void useWindowEvents(const WindowEvents &events);
// The events of a run without a window: nothing is shown, no callback is ever called.
const WindowEvents &noWindowEvents();

// Calls callback(value) once, after at least milliseconds, if the run that set the timer is
// still the current one when it fires; a timer the window system still holds from an earlier
// run in the same process (a test's fresh run, say) is dropped when it fires into another.
void addTimer(unsigned milliseconds, void (*callback)(int value), int value);
