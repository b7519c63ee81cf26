// The real viewer binary in a window on the test display, as the end-to-end tests drive it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "test_paths.h"
#include "x11_util.h"

std::string usageLine();

class Viewer {
  public:
    // args follow argv[0], which defaults to the binary's path (and becomes the title).
    explicit Viewer(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                    const std::string &argv0 = SV_BINARY, const std::string &program = SV_BINARY,
                    const std::function<void()> &beforeExec = {});
    ~Viewer();
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;

    // Waits for the viewer's window to be shown; false if it never is.
    bool waitForWindow(int timeoutMs = 10000);
    Image grab() const;
    // Grabs until the picture satisfies the predicate; false on time-out.
    bool waitForPicture(const std::function<bool(const Image &)> &predicate,
                        int timeoutMs = 5000) const;
    void type(const char *keysymName, bool shift = false) const;
    // The wait status, or -1 if the viewer is still running after timeoutMs.
    int waitForExit(int timeoutMs);
    // The exit code, or -1 if the viewer did not exit normally within timeoutMs.
    int waitForExitCode(int timeoutMs);
    std::string standardOutput() const { return readWholeFile(child.stdoutPath); }
    std::string standardError() const { return readWholeFile(child.stderrPath); }

    ChildProcess child;
    Display *display = nullptr;
    Window window = 0;
};
