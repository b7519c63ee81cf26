// The ways a run gets its GL context and its events, each one table of functions (the GLUT
// window, EGL without a display), and the choice between them that every run makes once its
// options are known. Another way (a core-profile window, another window system) is one more
// table, in a file pair of its own, and one more case in choosePlatform.
#pragma once

#include <string>

#include "modes/options.h"
#include "viewer/window_events.h"

// How making the context went.
enum class ContextStart {
    // Current on this thread, GLEW's entry points loaded and checkGlslSupport done.
    made,
    // Said on standard error; the run ends with status 1.
    failed,
    // The command line, once the platform has taken its own words from it, runs nothing:
    // problem says why (empty: nothing given to run), and the usage follows, status 2.
    usageError,
};

struct Platform {
    // For messages and tests: "GLUT's window", "EGL without a display".
    const char *name;
    // Makes the run's context current. May take the words it reads from argv (GLUT's own
    // options) and parse the options again; why is choosePlatform's reason for this platform.
    ContextStart (*createContext)(int &argc, char **argv, Options &options, const std::string &why,
                                  std::string &problem);
    // Shows the window and runs its events (the callbacks registered) until the viewer ends;
    // null for a platform without a window, which draws frames and checks only.
    void (*runEventLoop)();
    // The window's events: its swap, its redraw, its timers and the registration of its
    // callbacks. Start-up makes them the run's (useWindowEvents) once the context is made, and
    // the viewer's code calls through them. A platform without a window has noWindowEvents().
    const WindowEvents *events;
};

// The platform this run makes its context with: EGL when the run draws no window (frames,
// --check) and there is no display or --headless says so, else GLUT's window, whose display
// is opened here already (openDisplayProbe). Null, after one line on standard error, when
// the run needs a window and there is no display for one. why is set to what
// createContext is told.
const Platform *choosePlatform(const Options &options, std::string &why);
