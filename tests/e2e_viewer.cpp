// The real viewer binary in a window on the test display, as the end-to-end tests drive it.
#include "e2e_viewer.h"

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace {

// A viewer that dies while a test looks at its window turns the next request into a
// BadWindow error, which by default ends the test process and every test after it. The
// failure then shows in the test's own checks instead.
int ignoreXError(Display * /*display*/, XErrorEvent * /*event*/) {
    return 0;
}

} // namespace

std::string usageLine() {
    return "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER FRAGMENT_SHADER\n";
}

Viewer::Viewer(const std::vector<std::string> &args, const std::vector<std::string> &env,
               const std::string &argv0, const std::string &program,
               const std::function<void()> &beforeExec) {
    std::vector<std::string> argv = {argv0};
    argv.insert(argv.end(), args.begin(), args.end());
    child = spawnProcess(program, argv, env, beforeExec);
    XSetErrorHandler(ignoreXError);
    display = XOpenDisplay(nullptr);
}

Viewer::~Viewer() {
    killProcess(child);
    removeTree(child.dir);
    if (display != nullptr) {
        XCloseDisplay(display);
    }
}

bool Viewer::waitForWindow(int timeoutMs) {
    if (display == nullptr) {
        return false;
    }
    window = waitForWindowOfPid(display, child.pid, timeoutMs);
    return window != 0;
}

Image Viewer::grab() const {
    return window != 0 ? grabWindow(display, window) : Image{};
}

bool Viewer::waitForPicture(const std::function<bool(const Image &)> &predicate,
                            int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        const Image image = grab();
        if (!image.empty() && predicate(image)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void Viewer::type(const char *keysymName, bool shift) const {
    typeKey(display, window, keysymName, shift);
}

int Viewer::waitForExit(int timeoutMs) {
    return ::waitForExit(child, timeoutMs);
}

int Viewer::waitForExitCode(int timeoutMs) {
    const int status = waitForExit(timeoutMs);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
