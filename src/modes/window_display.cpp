// The X display the viewer's window will open, found out before GLUT starts, and the
// connection that found out, held until GLUT has its own.
#include "modes/window_display.h"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <X11/Xlib.h>
#endif

#include "base/run.h"

namespace {

#ifndef _WIN32
// The probe's connection, open from openDisplayProbe until closeDisplayProbe.
struct DisplayProbe {
    Display *connection = nullptr;
};

Display *&probeConnection() {
    return runPart<DisplayProbe>().connection;
}

// Xlib's default handler too ends the process with status 1 on any error it is handed but
// BadImplementation (a request the server does not implement), after which it goes on; the
// driver and GLUT set their own around the requests whose errors they expect.
int onXError(Display *display, XErrorEvent *event) {
    char text[256] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    const bool goesOn = event->error_code == BadImplementation;
    std::fprintf(stderr, "shader-viewer: X error: %s (request %d.%d)%s\n", text,
                 static_cast<int>(event->request_code), static_cast<int>(event->minor_code),
                 goesOn ? "; the run goes on" : "");
    if (goesOn) {
        return 0;
    }
    std::exit(1);
}

int onXConnectionLost(Display *display) {
    std::fprintf(stderr, "shader-viewer: the connection to X display '%s' was lost\n",
                 DisplayString(display));
    std::exit(1);
}
#endif

} // namespace

bool openDisplayProbe(const std::string &name, std::string &tried) {
#ifdef _WIN32
    (void)name;
    (void)tried;
    return true;
#else
    Display *&probe = probeConnection();
    if (probe != nullptr) {
        return true;
    }
    probe = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (probe != nullptr) {
        return true;
    }
    const char *variable = std::getenv("DISPLAY");
    tried = !name.empty() ? name : variable != nullptr ? variable : "";
    return false;
#endif
}

void closeDisplayProbe() {
#ifndef _WIN32
    Display *&probe = probeConnection();
    if (probe != nullptr) {
        XCloseDisplay(probe);
        probe = nullptr;
    }
#endif
}

void reportXErrorsAsTheViewer() {
#ifndef _WIN32
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
#endif
}

std::string noDisplayReason(const std::string &tried) {
    return tried.empty() ? "no X display: DISPLAY is not set"
                         : "no X display: cannot open '" + tried + "'";
}

std::string windowNeedsDisplayProblem(const std::string &name, const std::string &tried,
                                      bool framesWithoutDisplay) {
    std::string problem = "a window needs an X display, and ";
    if (tried.empty()) {
        problem += "DISPLAY is not set";
    } else {
        problem += std::string(name.empty() ? "DISPLAY" : "-display") + " '" + tried +
                   "' cannot be opened";
    }
    if (framesWithoutDisplay) {
        problem += "; --frame N and --frames A:B draw without one";
    }
    return problem;
}
