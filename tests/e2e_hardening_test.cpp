// The real binary in odd start-up environments: standard streams closed or broken, shader
// paths that never end or never produce, odd argument vectors, signals and the window
// closed. In each the viewer animates, ESC ends it, nothing lands where it should not and
// its memory stays bounded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "read_rights.h"

namespace {

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool centreIsRed(const Image &image) {
    return isReddish(image.at(250, 250));
}
bool centreIsGreen(const Image &image) {
    return isGreenish(image.at(250, 250));
}

// Frames keep coming: two pictures a little apart differ.
bool animates(const Viewer &viewer) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const Image first = viewer.grab();
        pause(100);
        if (!first.empty() && !samePixels(first, viewer.grab())) {
            return true;
        }
    }
    return false;
}

// What a descriptor of a running process refers to: a path, "socket:[...]", "pipe:[...]".
std::string descriptorTarget(pid_t pid, int fd) {
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    std::vector<char> target(PATH_MAX + 1, '\0');
    const ssize_t length = readlink(link.c_str(), target.data(), PATH_MAX);
    return length > 0 ? std::string(target.data(), static_cast<size_t>(length)) : "(closed)";
}

// The most memory the process has held so far, in MiB.
long peakResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10) / 1024;
        }
    }
    return -1;
}

// Far below what an unbounded read of /dev/zero reaches in the seconds a case runs, far
// above the viewer's own need (the driver, the bounded source and its copies).
constexpr long memoryBoundMiB = 1024;

// A broken pair: the link fails, the program's log is printed, the fixed function draws.
std::vector<std::string> brokenPair() {
    return {fixturePath("broken.vert"), fixturePath("green.frag")};
}
// What a plain run of the broken pair says on standard error: the compiler's own message, in
// the editor form, beside the link log on standard output.
std::string brokenMessage() {
    return fixturePath("broken.vert") +
           ":3:42: error: syntax error, unexpected '}', expecting ',' or ';'\n";
}
std::vector<std::string> cleanPair() {
    return {fixturePath("green.vert"), fixturePath("green.frag")};
}

bool isCompleteLog(const std::string &out) {
    return out.rfind("InfoLog:\n", 0) == 0 && out.find("error") != std::string::npos &&
           out.size() > 11 && out.compare(out.size() - 2, 2, "\n\n") == 0;
}

// Standard streams closed or pointing at something odd when the viewer starts. Runs in the
// child between fork and exec, so only plain system calls.
struct StreamCase {
    const char *name;
    void (*setUp)();
    // Bit n set: descriptor n is closed when the viewer starts.
    int closed;
    bool broken;
    int escStatus;
    // Exactly what reaches the standard error file (when descriptor 2 still goes there).
    std::string error;
    bool logInOutputFile;
};

void closeInput() {
    close(STDIN_FILENO);
}
void closeOutput() {
    close(STDOUT_FILENO);
}
void closeError() {
    close(STDERR_FILENO);
}
void closeAll() {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
}
void outputToFullDevice() {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    close(full);
}
void outputToPipeWithoutReader() {
    int ends[2];
    if (pipe(ends) == 0) {
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
    }
}
// A file of the source tree: every machine has it, and the viewer cannot change it.
void outputToReadOnlyFile() {
    const int file = open(SV_FIXTURES "/green.frag", O_RDONLY);
    dup2(file, STDOUT_FILENO);
    close(file);
}

const StreamCase streamCases[] = {
    {"InputClosed", closeInput, 1, true, 0, "", true},
    {"OutputClosed", closeOutput, 2, true, 1,
     "shader-viewer: cannot write to standard output: Bad file descriptor\n", false},
    {"OutputClosedNothingToWrite", closeOutput, 2, false, 0, "", false},
    {"ErrorClosed", closeError, 4, true, 0, "", true},
    {"AllClosed", closeAll, 7, true, 1, "", false},
    {"OutputFull", outputToFullDevice, 0, true, 1,
     "shader-viewer: cannot write to standard output: No space left on device\n", false},
    {"OutputFullNothingToWrite", outputToFullDevice, 0, false, 0, "", false},
    {"OutputPipeWithoutReader", outputToPipeWithoutReader, 0, true, 1,
     "shader-viewer: cannot write to standard output: Broken pipe\n", false},
    {"OutputReadOnly", outputToReadOnlyFile, 0, true, 1,
     "shader-viewer: cannot write to standard output: Bad file descriptor\n", false},
};

void PrintTo(const StreamCase &c, std::ostream *out) {
    *out << c.name;
}

class StandardStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(StandardStreams, NothingLandsInTheLibrariesFilesAndLostOutputIsNoSuccess) {
    const StreamCase &c = GetParam();
    Viewer viewer(c.broken ? brokenPair() : cleanPair(), {}, SV_BINARY, SV_BINARY, c.setUp);
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(c.broken ? centreIsRed : centreIsGreen));
    EXPECT_TRUE(animates(viewer));
    // The X connection and the driver's files take descriptors above 2: a closed standard
    // descriptor is held by /dev/null, never by one of them.
    for (int fd = 0; fd <= 2; ++fd) {
        const std::string target = descriptorTarget(viewer.child.pid, fd);
        if ((c.closed & (1 << fd)) != 0) {
            EXPECT_EQ(target, "/dev/null") << "descriptor " << fd;
        }
        EXPECT_EQ(target.rfind("socket:", 0), std::string::npos) << "descriptor " << fd;
    }
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), c.escStatus);
    if ((c.closed & 4) == 0) {
        EXPECT_EQ(viewer.standardError(), c.error + (c.broken ? brokenMessage() : ""));
    }
    if (c.logInOutputFile) {
        EXPECT_TRUE(isCompleteLog(viewer.standardOutput())) << viewer.standardOutput();
    } else {
        EXPECT_EQ(viewer.standardOutput(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Start, StandardStreams, testing::ValuesIn(streamCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A vertex shader path that never ends, never produces, is enormous or is no file at all.
// Each is read as an empty shader, so the link fails and the log says so; crossing a
// limit is said on standard error as well.
struct PathCase {
    const char *name;
    // Makes what the path names in dir; returns the path.
    std::string (*make)(const std::string &dir);
    // What standard error says; %s stands for the path.
    std::string error;
    // A device or FIFO of the POSIX world: a Windows program under wine cannot name it.
    bool posixOnly = false;
};

const char tooLarge[] = "shader-viewer: %s: larger than 16 MiB, the limit for a shader source; "
                        "read as an empty shader\n";
const char tooSlow[] = "shader-viewer: %s: not ended within 5 seconds, the limit for a source "
                       "that is not a regular file; read as an empty shader\n";

std::string makeFifo(const std::string &dir) {
    std::string path = dir + "/fifo";
    mkfifo(path.c_str(), 0600);
    return path;
}

// A writer that fills the FIFO for ever; it ends by SIGPIPE once the viewer closes it.
std::string makeEndlessFifo(const std::string &dir) {
    std::string path = makeFifo(dir);
    if (fork() == 0) {
        signal(SIGPIPE, SIG_DFL);
        const int fifo = open(path.c_str(), O_WRONLY);
        const char line[] = "// a line of a shader that never ends\n";
        while (write(fifo, line, sizeof line - 1) > 0) {
        }
        _exit(0);
    }
    return path;
}

std::string makeSparseFile(const std::string &dir) {
    std::string path = dir + "/huge.vert";
    const int file = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    EXPECT_EQ(ftruncate(file, 4LL << 30), 0);
    close(file);
    return path;
}

std::string makeUnreadable(const std::string &dir) {
    std::string path = dir + "/secret.vert";
    std::ofstream(path) << "void main() { gl_Position = ftransform(); }\n";
    chmod(path.c_str(), 0);
    return path;
}

std::string withPath(const std::string &format, const std::string &path) {
    const size_t at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + path + format.substr(at + 2);
}

const PathCase pathCases[] = {
    {"Zeros", [](const std::string &) { return std::string("/dev/zero"); }, tooLarge, true},
    {"RandomBytes", [](const std::string &) { return std::string("/dev/urandom"); }, tooLarge,
     true},
    {"FifoWithoutWriter", makeFifo, tooSlow, true},
    {"FifoThatNeverEnds", makeEndlessFifo, tooLarge, true},
    {"SparseFileOf4GiB", makeSparseFile, tooLarge},
    // As for any file that cannot be read: said as --check says it, then built as empty.
    {"Directory", [](const std::string &dir) { return dir; },
     "shader-viewer: cannot read %s: Is a directory\n"},
    {"Missing", [](const std::string &dir) { return dir + "/missing.vert"; },
     "shader-viewer: cannot read %s: No such file or directory\n"},
    {"NoReadPermission", makeUnreadable, "shader-viewer: cannot read %s: Permission denied\n"},
};

void PrintTo(const PathCase &c, std::ostream *out) {
    *out << c.name;
}

class ShaderPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ShaderPaths, ReadAsAnEmptyShaderWithinBoundedTimeAndMemory) {
    const PathCase &c = GetParam();
    const bool asRoot = c.make == makeUnreadable && geteuid() == 0;
    if (asRoot && testingWindowsBuild()) {
        // wine's server opens the files, and it was started before the test with all of
        // root's rights.
        GTEST_SKIP() << "running as root: wine's server reads the file whatever its mode";
    }
    if (asRoot && !mayGiveUpReadOverrides()) {
        GTEST_SKIP() << "running as root without CAP_SETPCAP: the viewer cannot be started "
                        "without root's right to read any file";
    }
    if (c.posixOnly && testingWindowsBuild()) {
        GTEST_SKIP() << "a Windows program has no POSIX devices or FIFOs";
    }
    const TempDir dir;
    const std::string path = c.make(dir.path);
    Viewer viewer({path, fixturePath("green.frag")}, {}, viewerArgv0(), SV_BINARY,
                  asRoot ? giveUpReadOverrides : std::function<void()>());
    ASSERT_TRUE(viewer.waitForWindow());
    // The FIFO without a writer holds the first frame back until its time limit.
    ASSERT_TRUE(viewer.waitForPicture(centreIsRed, 15000)) << viewer.standardError();
    EXPECT_TRUE(animates(viewer));
    EXPECT_LT(peakResidentMiB(viewer.child.pid), memoryBoundMiB);
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardError(), withPath(c.error, path));
    EXPECT_TRUE(isCompleteLog(viewer.standardOutput())) << viewer.standardOutput();
    // The endless writer, if any, has ended now that the viewer has gone.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

INSTANTIATE_TEST_SUITE_P(Vertex, ShaderPaths, testing::ValuesIn(pathCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Odd argument vectors: the window title, many arguments, empty paths, GLUT options
// without their value at the end.
struct ArgvCase {
    const char *name;
    std::string argv0;
    std::vector<std::string> args;
    bool broken;
    // Empty: the viewer runs. Otherwise the one problem of a usage error, without a display.
    std::string problem;
    // What a run that goes on says on standard error.
    std::string err{};
};

std::vector<std::string> cleanPairAnd(size_t count) {
    std::vector<std::string> args = cleanPair();
    args.resize(args.size() + count, "extra");
    return args;
}

const ArgvCase argvCases[] = {
    // The longest single argument Linux passes (MAX_ARG_STRLEN less its NUL).
    {"LongestArgv0", std::string(128 * 1024 - 1, 'x'), cleanPair(), false, ""},
    {"EmptyArgv0", "", cleanPair(), false, ""},
    {"Argv0WithControlsAndInvalidUtf8", "\xff\xfe tab\tnewline\n\x1b[31m", cleanPair(), false, ""},
    {"ThirtyThousandArguments", SV_BINARY, cleanPairAnd(30000), false, "",
     "shader-viewer: extra shader paths 'extra', 'extra', 'extra' and 29997 more ignored: a "
     "run takes a vertex and a fragment shader\n"},
    {"EmptyStringsAsPaths",
     SV_BINARY,
     {"", ""},
     true,
     "",
     "shader-viewer: cannot read : No such file or directory\n"
     "shader-viewer: cannot read : No such file or directory\n"},
    {"TrailingDisplayWithoutValue",
     SV_BINARY,
     {"a.vert", "a.frag", "-display"},
     false,
     "GLUT option -display needs a value"},
    {"TrailingGeometryWithoutValue",
     SV_BINARY,
     {"a.vert", "a.frag", "-geometry"},
     false,
     "GLUT option -geometry needs a value"},
};

void PrintTo(const ArgvCase &c, std::ostream *out) {
    *out << c.name;
}

class ArgumentVector : public testing::TestWithParam<ArgvCase> {};

TEST_P(ArgumentVector, RunsTitledWithArgv0OrGivesAUsageError) {
    const ArgvCase &c = GetParam();
    if (!c.problem.empty()) {
        Viewer viewer(c.args, {"DISPLAY"}, c.argv0);
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + c.problem + "\n");
        EXPECT_EQ(viewer.standardOutput(), "");
        return;
    }
    Viewer viewer(c.args, {}, c.argv0);
    ASSERT_TRUE(viewer.waitForWindow());
    const std::string title = windowTitle(viewer.display, viewer.window);
    EXPECT_TRUE(title == c.argv0) << "title of " << title.size()
                                  << " bytes: " << title.substr(0, 40);
    ASSERT_TRUE(viewer.waitForPicture(c.broken ? centreIsRed : centreIsGreen));
    EXPECT_TRUE(animates(viewer));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardError(), c.err);
    if (c.broken) {
        EXPECT_TRUE(isCompleteLog(viewer.standardOutput())) << viewer.standardOutput();
    } else {
        EXPECT_EQ(viewer.standardOutput(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Start, ArgumentVector, testing::ValuesIn(argvCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Ended from outside while frames are drawn: by a signal, or by closing the window as a
// window manager does. The log is whole in a file or in a pipe.
struct EndCase {
    const char *name;
    // 0: the window is closed.
    int signal;
    bool pipe;
};

const EndCase endCases[] = {
    {"TermToFile", SIGTERM, false},   {"TermToPipe", SIGTERM, true},   {"IntToFile", SIGINT, false},
    {"IntToPipe", SIGINT, true},      {"HupToFile", SIGHUP, false},    {"HupToPipe", SIGHUP, true},
    {"WindowClosedToFile", 0, false}, {"WindowClosedToPipe", 0, true},
};

// As from a terminal: a test run started in the background of a script inherits SIGINT
// ignored, which the viewer rightly keeps.
void signalsAsFromATerminal() {
    signal(SIGINT, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

int pipeEnds[2] = {-1, -1};
void outputToTestPipe() {
    signalsAsFromATerminal();
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    ssize_t count = 0;
    while ((count = read(fd, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<size_t>(count));
    }
    return text;
}

void PrintTo(const EndCase &c, std::ostream *out) {
    *out << c.name;
}

class EndedWhileDrawing : public testing::TestWithParam<EndCase> {};

TEST_P(EndedWhileDrawing, LeavesTheLogWhole) {
    const EndCase &c = GetParam();
    if (c.pipe) {
        ASSERT_EQ(pipe(pipeEnds), 0);
    }
    Viewer viewer(brokenPair(), {}, SV_BINARY, SV_BINARY,
                  c.pipe ? outputToTestPipe : signalsAsFromATerminal);
    if (c.pipe) {
        close(pipeEnds[1]);
    }
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsRed));
    EXPECT_TRUE(animates(viewer));
    if (c.signal != 0) {
        kill(viewer.child.pid, c.signal);
    } else {
        requestClose(viewer.display, viewer.window);
    }
    const int status = viewer.waitForExit(5000);
    if (c.signal != 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string out = c.pipe ? readAll(pipeEnds[0]) : viewer.standardOutput();
    if (c.pipe) {
        close(pipeEnds[0]);
    }
    EXPECT_TRUE(isCompleteLog(out)) << out;
    EXPECT_EQ(viewer.standardError(), brokenMessage());
}

INSTANTIATE_TEST_SUITE_P(Viewer, EndedWhileDrawing, testing::ValuesIn(endCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
