// The real viewer binary in a window on the test display, as the end-to-end tests drive it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "test_paths.h"
#include "x11_util.h"

std::string usageLine();

// The viewer under test is this build's binary, SV_BINARY, unless SV_WINDOWS_EXE names the
// Windows build in the environment (scripts/windows-test.sh): then every Viewer runs that
// .exe through wine, and the same tests check the Windows build.
bool testingWindowsBuild();
// argv[0] as the viewer under test receives it when started as a user would, which is also
// its window title: the binary's path, or the .exe's path as Windows spells it.
std::string viewerArgv0();

class Viewer {
  public:
    // args follow argv[0], which becomes the title. By default the viewer under test runs
    // with viewerArgv0(); any other argv0 or program runs as given (wine cannot choose the
    // argv[0] a Windows program sees, so a test that needs its own skips the Windows build).
    explicit Viewer(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                    const std::string &argv0 = viewerArgv0(),
                    const std::string &program = SV_BINARY,
                    const std::function<void()> &beforeExec = {});
    ~Viewer();
    // When an expectation failed while it ran, prints the viewer's command line, how it
    // ended and its standard error: a failure seen once in a long run can be told from the
    // log.
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;

    // Waits for the viewer's window to be shown; false if it never is.
    bool waitForWindow(int timeoutMs = 10000);
    Image grab() const;
    // Grabs until the picture satisfies the predicate; false on time-out.
    bool waitForPicture(const std::function<bool(const Image &)> &predicate,
                        int timeoutMs = 5000) const;
    void type(const char *keysymName, bool shift = false) const;
    // Presses (down) or releases one key, held in between.
    void press(const char *keysymName, bool down) const;
    // The wait status, or -1 if the viewer is still running after timeoutMs.
    int waitForExit(int timeoutMs);
    // The exit code, or -1 if the viewer did not exit normally within timeoutMs.
    int waitForExitCode(int timeoutMs);
    // What the viewer wrote, with the Windows build's CRLF line ends read as plain line ends
    // (as a Windows console shows them); raw: the bytes as written.
    std::string standardOutput() const;
    std::string standardError() const;
    std::string rawStandardOutput() const { return readWholeFile(child.stdoutPath); }

    ChildProcess child;
    Display *display = nullptr;
    Window window = 0;

  private:
    bool throughWine = false;
    // The command line as started, and the wait status once waited for (-2 before), for the
    // report a failed expectation gets.
    std::vector<std::string> commandLine;
    int waitStatus = -2;
    int failuresAtStart = 0;
    // Only wine's active window receives keys: a click makes it active before the first key.
    mutable bool activated = false;
};

// Runs the viewer under test with args (as a Viewer) to its end, or kills it after timeoutMs:
// the wait status, exit code and what it wrote (as standardOutput and standardError read it).
Outcome runBinary(const std::vector<std::string> &args, const std::vector<std::string> &env = {},
                  int timeoutMs = 60000);

// The centre pixel of a PNG file the viewer wrote; a failure, and black, if the file does not
// decode whole.
Rgb centreOf(const std::string &png);

// One frame of the viewer under test, written to a PNG and read back (the picture is empty
// unless the viewer exited with 0).
struct Rendered {
    int exitCode;
    std::string err;
    Image image;
};
// args end with the two shader paths; frame is the frame's number.
Rendered renderFrame(std::vector<std::string> args, long frame = 0);
Rendered renderFrame(const std::vector<std::string> &options, const std::string &vert,
                     const std::string &frag, long frame = 0);
