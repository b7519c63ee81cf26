// The real viewer binary in a window on the test display, as the end-to-end tests drive it.
#include "e2e_viewer.h"

// GoogleTest before Xlib, whose macros (None, Bool) its names would meet.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <iostream>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "png_file.h"

namespace {

// Unset and empty both come out as an empty string, since a std::string must not be built from a
// null pointer.
std::string windowsExe() {
    const char *exe = std::getenv("SV_WINDOWS_EXE");
    return exe != nullptr ? exe : "";
}

// Drops one carriage return per line end: in "a\r\nb" the match is at 1, the erase leaves "a\nb",
// and the search resumes at 2, past the newline. A carriage return without a newline after it
// stays.
std::string withoutCarriageReturns(std::string text) {
    std::string::size_type at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) {
        text.erase(at, 1);
        ++at;
    }
    return text;
}

// The failed expectations of the running test so far.
int failedParts() {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no result to count, so a Viewer made there sees 0 failures.
    if (test == nullptr) {
        return 0;
    }
    int failed = 0;
    const testing::TestResult *result = test->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        failed += result->GetTestPartResult(i).failed() ? 1 : 0;
    }
    return failed;
}

} // namespace

std::string usageLine() {
    return "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER FRAGMENT_SHADER\n"
           "       shader-viewer [GLUT options] [OPTIONS] FRAGMENT_SHADER\n";
}

bool testingWindowsBuild() {
    return !windowsExe().empty();
}

// For a Windows build at /tmp/sv.exe this gives Z:\tmp\sv.exe.
std::string viewerArgv0() {
    if (!testingWindowsBuild()) {
        return SV_BINARY;
    }
    // wine hands the program its Unix path on drive Z:, the root of the Unix file system.
    std::string path = "Z:" + windowsExe();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

Viewer::Viewer(const std::vector<std::string> &args, const std::vector<std::string> &env,
               const std::string &argv0, const std::string &program,
               const std::function<void()> &beforeExec) {
    // Wine is used only when both the program and argv0 are the usual ones. A test that passes its
    // own for either gets that program spawned directly, even when the Windows build is under
    // test.
    throughWine = testingWindowsBuild() && program == SV_BINARY && argv0 == viewerArgv0();
    std::vector<std::string> argv = {argv0};
    if (throughWine) {
        argv = {"wine", windowsExe()};
    }
    argv.insert(argv.end(), args.begin(), args.end());
    commandLine = argv;
    // The baseline for the destructor, which reports only if failures were added during this
    // viewer's lifetime.
    failuresAtStart = failedParts();
    child = spawnProcess(throughWine ? "wine" : program, argv, env, beforeExec);
    display = XOpenDisplay(nullptr);
}

Viewer::~Viewer() {
    if (failedParts() > failuresAtStart) {
        std::string words;
        for (const std::string &word : commandLine) {
            words += (words.empty() ? "" : " ") + word;
        }
        // A waitStatus of -2 means no exit has been collected yet. The child may still have ended
        // by itself, so one look with no waiting tells a crash from a viewer that is still
        // running. The :: is needed because the member of the same name hides the free function.
        if (waitStatus == -2 && child.pid > 0) {
            const int status = ::waitForExit(child, 0);
            waitStatus = status != -1 ? status : waitStatus;
        }
        const std::string ended = waitStatus != -2 ? describeWaitStatus(waitStatus)
                                  : child.pid > 0  ? "still running, ended by the test"
                                                   : "not started";
        std::cerr << "the viewer under a failed expectation: " << words << "\n  " << ended
                  << "; its standard error:\n"
                  << standardError() << std::flush;
    }
    // This comes after the report, which needs the child's state and output files, and the child
    // is ended before its directory is removed.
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
    if (throughWine) {
        // Under wine a first window has been seen to take over 10 s, about once a suite run
        // and never in a run of the test alone, with nothing written yet; the likely cause
        // is the prefix's services, which go on starting after wineboot has returned.
        timeoutMs = std::max(timeoutMs, 30000);
    }
    window = waitForWindowOfPid(display, child.pid, timeoutMs);
    if (window == 0) {
        // What the viewer said tells a crash or a refusal from a slow start.
        std::cerr << "no window of the viewer within " << timeoutMs
                  << " ms; its standard error so far:\n"
                  << standardError() << "its standard output so far:\n"
                  << standardOutput() << std::flush;
    }
    return window != 0;
}

Image Viewer::grab() const {
    return window != 0 ? grabWindow(display, window) : Image{};
}

// Looks at least once, even with a timeout of 0. The predicate is not called with an empty image,
// so it may read pixels without checking for one.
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
    // One click comes before the first key under wine. The flag is shared with press(), so
    // whichever is called first clicks and later keys do not.
    if (throughWine && !activated) {
        clickWindow(display, window);
        activated = true;
    }
    typeKey(display, window, keysymName, shift);
}

void Viewer::press(const char *keysymName, bool down) const {
    if (throughWine && !activated) {
        clickWindow(display, window);
        activated = true;
    }
    pressKey(display, window, keysymName, down);
}

// Returns what has been written so far, with Windows line ends reduced so that the same expected
// text serves both builds.
std::string Viewer::standardOutput() const {
    const std::string text = readWholeFile(child.stdoutPath);
    return throughWine ? withoutCarriageReturns(text) : text;
}

std::string Viewer::standardError() const {
    const std::string text = readWholeFile(child.stderrPath);
    return throughWine ? withoutCarriageReturns(text) : text;
}

int Viewer::waitForExit(int timeoutMs) {
    const int status = ::waitForExit(child, timeoutMs);
    // Without an exit the stored status is left alone, so the destructor still knows that none was
    // collected.
    if (status != -1) {
        waitStatus = status;
    }
    return status;
}

// Gives -1 both when the viewer has not ended in time and when a signal ended it; waitForExit()
// tells the two apart.
int Viewer::waitForExitCode(int timeoutMs) {
    const int status = waitForExit(timeoutMs);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A viewer still running after the timeout yields status and code -1, and is killed as the local
// Viewer goes out of scope, after its output has been copied into the result.
Outcome runBinary(const std::vector<std::string> &args, const std::vector<std::string> &env,
                  int timeoutMs) {
    Viewer viewer(args, env);
    const int status = viewer.waitForExit(timeoutMs);
    return {status, status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            viewer.standardOutput(), viewer.standardError()};
}

Rgb centreOf(const std::string &png) {
    const PngFile file = readPng(png);
    EXPECT_TRUE(file.complete) << png;
    // The division rounds down, so a 4x4 and a 5x5 image both give pixel (2, 2).
    return file.complete ? file.image.at(file.image.width / 2, file.image.height / 2) : Rgb{};
}

Rendered renderFrame(std::vector<std::string> args, long frame) {
    // Declared before the viewer, so it is destroyed after it and the directory outlasts the
    // process writing there.
    const TempDir dir;
    const std::string path = dir.path + "/frame.png";
    // The last two arguments must be the shader paths, as the options go in just before them; with
    // fewer than two the iterator would be out of range.
    args.insert(args.end() - 2, {"--frame", std::to_string(frame), "--output", path});
    Viewer viewer(args);
    const int code = viewer.waitForExitCode(60000);
    Rendered rendered{code, viewer.standardError(), {}};
    // On any other exit code the image stays empty, and the caller has the code and standard error
    // to go by.
    if (code == 0) {
        rendered.image = readPng(path).image;
    }
    return rendered;
}

Rendered renderFrame(const std::vector<std::string> &options, const std::string &vert,
                     const std::string &frag, long frame) {
    std::vector<std::string> args = options;
    // The shaders go last, where the other overload expects them.
    args.insert(args.end(), {vert, frag});
    return renderFrame(args, frame);
}
