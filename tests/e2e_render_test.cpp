// Frames rendered to PNG files by the real binary: what the files hold, their names, bad use,
// and what goes wrong on the way to the disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"
#include "teapot_pose.h"

namespace {

namespace fs = std::filesystem;

// How a run of the viewer ended: its exit code (-1 if it did not end by itself) and output.
struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

// Both streams are read after the wait, so they hold what the viewer wrote up to its end. A run
// still going after 60 seconds gives an exit code that no caller here accepts, so a hang fails the
// test that asked for the run.
Outcome render(const std::vector<std::string> &args, const std::vector<std::string> &env = {}) {
    Viewer viewer(args, env);
    const int code = viewer.waitForExitCode(60000);
    return {code, viewer.standardOutput(), viewer.standardError()};
}

// counter.frag shows time as colour: 256 * red + blue.
int timeShown(Rgb c) {
    // Red is the high byte and blue the low one: frame 300 is drawn as red 1 and blue 44, frame
    // 4095 as red 15 and blue 255. Green takes no part in the sum.
    return 256 * c.r + c.b;
}

const std::string counterVert = fixturePath("green.vert");
const std::string counterFrag = fixturePath("counter.frag");
const std::string phongVert = examplePath("phong.vert");
const std::string phongFrag = examplePath("phong.frag");

// Each case writes to the same path, so a later run has to replace the picture of the one before
// it. The check of the exit code stops the test first, or a failed run could be judged by the
// earlier file.
TEST(RenderToFiles, AFrameHoldsItsOwnTimeAndPoseAsAn8BitRgbPicture) {
    TempDir dir;
    struct Case {
        long frame;
        bool unrotated;
    };
    // Frame 0 has the unturned pose, 300 needs both colour bytes, and 4095 fills the low byte
    // while the high one is not zero.
    for (const Case c : {Case{0, true}, Case{300, false}, Case{4095, false}}) {
        SCOPED_TRACE(c.frame);
        const std::string path = dir.path + "/frame.png";
        const Outcome run = render(
            {"--frame", std::to_string(c.frame), "--output", path, counterVert, counterFrag});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        const PngFile png = readPng(path);
        ASSERT_TRUE(png.complete);
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.colourType, 2) << "truecolour without alpha";
        ASSERT_EQ(png.image.width, 500);
        ASSERT_EQ(png.image.height, 500);
        const Rgb centre = png.image.at(250, 250);
        EXPECT_EQ(timeShown(centre), c.frame);
        // At frame 0 red and blue are both 0, the same as on the black background. Full green
        // proves that the centre pixel is the teapot and that the time was really read from it.
        EXPECT_EQ(centre.g, 255);
        EXPECT_TRUE(isBlack(png.image.at(0, 0), 0));
        // The flat-coloured teapot's outline: spin, camera and projection, and which way up.
        EXPECT_EQ(isUnrotatedTeapot(litBox(png.image)), c.unrotated);
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"frame.png"}) << "nothing else";
    }
}

// The range includes both ends, so 8:12 gives five files. In the pattern %% stands for one percent
// sign, and %02d pads 8 to 08 but leaves 10 as it is.
TEST(RenderToFiles, ASequenceWritesOneFileAFrameNamedByItsNumberAndQuietly) {
    TempDir dir;
    const Outcome run = render(
        {"--frames", "8:12", "--output", dir.path + "/shot%%-%02d.png", counterVert, counterFrag});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "standard error is no terminal: no progress";
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"shot%-08.png", "shot%-09.png", "shot%-10.png",
                                        "shot%-11.png", "shot%-12.png"}));
    for (int frame = 8; frame <= 12; ++frame) {
        char name[32];
        // The C library formats the expected name with the same %% and %02d, so the viewer's own
        // formatting is held against printf's. The name is 13 characters long and fits the buffer
        // easily.
        std::snprintf(name, sizeof name, "/shot%%-%02d.png", frame);
        const PngFile png = readPng(dir.path + name);
        ASSERT_TRUE(png.complete) << name;
        // The time in the picture must match the number in the name, which would show two frames
        // written under each other's names.
        EXPECT_EQ(timeShown(png.image.at(250, 250)), frame) << name;
    }
}

TEST(RenderToFiles, ARerunAndAWindowTakenOffTheScreenGiveTheSameBytes) {
    TempDir first;
    TempDir second;
    TempDir hidden;
    // A hundred frames at this size keep the third run busy long enough for its window to be
    // unmapped before the drawing is over.
    const std::string range = "0:99";
    const std::string size = "800x800";
    ASSERT_EQ(render({"--frames", range, "--size", size, "--output", first.path + "/%02d.png",
                      phongVert, phongFrag})
                  .exitCode,
              0);
    ASSERT_EQ(render({"--frames", range, "--size", size, "--output", second.path + "/%02d.png",
                      phongVert, phongFrag})
                  .exitCode,
              0);
    {
        // Started iconic, then unmapped as a window manager would while the frames are drawn.
        Viewer viewer({"-iconic", "--frames", range, "--size", size, "--output",
                       hidden.path + "/%02d.png", phongVert, phongFrag});
        ASSERT_TRUE(viewer.waitForWindow());
        unmapWindow(viewer.display, viewer.window);
        // A wait of 0 ms just asks whether the process has ended, and -1 means it has not. Had it
        // finished already, the unmapping would have come too late and equal files would prove
        // nothing about a hidden window.
        ASSERT_EQ(viewer.waitForExit(0), -1) << "still drawing once the window is gone";
        ASSERT_EQ(viewer.waitForExitCode(60000), 0) << viewer.standardError();
    }
    const std::vector<std::string> names = filesIn(first.path);
    // The count is asserted before the loop, since an empty list would let the loop pass without
    // comparing a single file.
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(filesIn(second.path), names);
    EXPECT_EQ(filesIn(hidden.path), names);
    for (const std::string &name : names) {
        const std::string bytes = readWholeFile(first.path + "/" + name);
        // Three empty or cut-off files would also be equal, so each must have some substance as
        // well.
        EXPECT_GT(bytes.size(), 1000u);
        // Comparing inside EXPECT_TRUE keeps the PNG bytes out of the failure message, where
        // EXPECT_EQ would print both strings.
        EXPECT_TRUE(bytes == readWholeFile(second.path + "/" + name)) << "rerun: " << name;
        EXPECT_TRUE(bytes == readWholeFile(hidden.path + "/" + name)) << "hidden: " << name;
    }
}

TEST(RenderToFiles, SizeSetsThePictureAndStretchesItAsAWindowOfThatShape) {
    TempDir dir;
    struct Case {
        int width, height;
    };
    // One shape is wider than high, one higher than wide, and one is square but larger than the
    // default, so a mix-up of the axes or a fixed aspect ratio would show.
    for (const Case c : {Case{300, 150}, Case{200, 400}, Case{1000, 1000}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        const std::string path = dir.path + "/" + size + ".png";
        const Outcome run =
            render({"--frame", "0", "--size", size, "--output", path, counterVert, counterFrag});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const PngFile png = readPng(path);
        ASSERT_TRUE(png.complete);
        ASSERT_EQ(png.image.width, c.width);
        ASSERT_EQ(png.image.height, c.height);
        // The 500 x 500 outline, scaled along each axis on its own (edges as pixel borders).
        const Box box = litBox(png.image);
        // The divisor is a floating-point number because 300 / 500 in integers would be 0. For 300
        // x 150 the factors are 0.6 across and 0.3 down.
        const double sx = c.width / 500.0;
        const double sy = c.height / 500.0;
        EXPECT_NEAR(box.left, unrotatedTeapotBox.left * sx, 3.0);
        // The right edge is the last lit pixel, so its border lies one further on. A last pixel of
        // 399 has its border at 400, which scales by 0.6 to 240; the last pixel is then 239. The
        // bottom edge works the same way.
        EXPECT_NEAR(box.right + 1, (unrotatedTeapotBox.right + 1) * sx, 3.0);
        EXPECT_NEAR(box.top, unrotatedTeapotBox.top * sy, 3.0);
        EXPECT_NEAR(box.bottom + 1, (unrotatedTeapotBox.bottom + 1) * sy, 3.0);
    }
}

TEST(RenderToFiles, PatternErrorsAreUsageErrorsFoundWithoutADisplay) {
    TempDir dir;
    // The patterns have, in turn, no field, two fields, a conversion that is no integer, a flag
    // that is not accepted, and a percent sign with nothing after it.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"frame.png", "--frames needs one integer field such as %04d"},
        {"frame-%d-%d.png", "more than one integer field"},
        {"frame-%s.png", "only %d, %0Nd and %Nd (N up to 99) and %% may follow a %"},
        {"frame-%-4d.png", "only %d, %0Nd and %Nd (N up to 99) and %% may follow a %"},
        {"frame-%", "only %d, %0Nd and %Nd (N up to 99) and %% may follow a %"},
    };
    for (const auto &[pattern, problem] : cases) {
        SCOPED_TRACE(pattern);
        const std::string output = dir.path + "/" + pattern;
        // The environment entry is a bare name without a value, unlike the NAME=value entries of
        // the other tests. The run has to reject the pattern before it needs a display.
        const Outcome run =
            render({"--frames", "0:2", "--output", output, counterVert, counterFrag}, {"DISPLAY"});
        EXPECT_EQ(run.exitCode, 2);
        std::string expected = usageLine();
        expected += "shader-viewer: bad --output pattern '" + output + "': ";
        expected += problem + "\n";
        // The whole of standard error is compared, so the usage line must come first and no
        // complaint about the display may be mixed in.
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(filesIn(dir.path).empty());
}

TEST(RenderToFiles, WhatCannotBeRenderedWritesNothingAndFails) {
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string err; // the last line of standard error
        bool log;        // the link log on standard output
    };
    const std::string broken = fixturePath("broken.vert");
    const Case cases[] = {
        {"a pair that does not link",
         {broken, counterFrag},
         {},
         "shader-viewer: '" + broken + "' and '" + counterFrag +
             "' do not link; no files written\n",
         true},
        {"no GLSL",
         {counterVert, counterFrag},
         {"MESA_GL_VERSION_OVERRIDE=1.5"},
         "shader-viewer: cannot render frames without GLSL; no files written\n",
         false},
        {"no framebuffer objects",
         {counterVert, counterFrag},
         {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object"},
         "shader-viewer: cannot render frames off-screen: OpenGL 2.1 Mesa",
         false},
        {"a size beyond the driver's",
         {"--size", "100000x100", counterVert, counterFrag},
         {},
         "shader-viewer: --size 100000x100 is larger than OpenGL",
         false},
        {"a pair that links but whose every frame is a GL error",
         {counterVert, fixturePath("int_time.frag")},
         {},
         "shader-viewer: frame 0: OpenGL error 0x0502 (invalid operation); its file is not "
         "written\n",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a new folder, so the check that it is empty speaks for that case alone.
        TempDir dir;
        // The case's own arguments are appended to these, which lets a case add an option such as
        // --size in front of its shader pair.
        std::vector<std::string> args = {"--frames", "0:3", "--output", dir.path + "/%d.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = render(args, c.env);
        EXPECT_EQ(run.exitCode, 1);
        // The text is searched for anywhere in the output, because some cases give just the start
        // of a message whose rest depends on the driver.
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // This compares two truth values: the output must begin with the link log where the case
        // expects one, and must not begin with it where the case does not.
        EXPECT_EQ(run.out.rfind("InfoLog:\n", 0) == 0, c.log) << run.out;
        EXPECT_TRUE(filesIn(dir.path).empty());
    }
    // The limit is named.
    const Outcome run = render(
        {"--frame", "0", "--size", "100000x100", "--output", "x.png", counterVert, counterFrag});
    EXPECT_NE(run.err.find(": at most 16384x16384\n"), std::string::npos) << run.err;
}

TEST(RenderToFiles, AFileThatCannotBeWrittenIsNamedWithTheReason) {
    TempDir dir;
    const std::string missing = dir.path + "/no-such-folder/frame.png";
    Outcome run = render({"--frame", "0", "--output", missing, counterVert, counterFrag});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "shader-viewer: cannot write '" + missing + "': No such file or directory\n");

    // One name of a sequence is taken by a folder: that file fails, the run fails.
    fs::create_directory(dir.path + "/3.png");
    // Frame 3 fails in the middle of the sequence. Comparing standard error as a whole shows that
    // the frames before and after it raise no message of their own.
    run = render({"--frames", "0:5", "--output", dir.path + "/%d.png", counterVert, counterFrag});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "shader-viewer: cannot write '" + dir.path + "/3.png': Is a directory\n");
    for (const std::string &name : filesIn(dir.path)) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "no temporary file left: " << name;
    }
}

// A user of its own, with no other processes, held to three: the viewer, a thread of the
// driver's and one encoder, as a CI job's or a container's process limit may allow.
void asAUserWithFewThreads() {
    // This runs in the child before the viewer starts. The groups are changed while the process is
    // still root, and setuid comes last because it gives up the right to do so. The process limit
    // counts per user, so a shared user's other processes would use it up.
    const uid_t user = 47011;
    // The soft and the hard limit are both three, so the viewer cannot raise its limit again once
    // it is no longer root.
    const rlimit tasks = {3, 3};
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setrlimit(RLIMIT_NPROC, &tasks) != 0 ||
        setuid(user) != 0) {
        // _exit ends the child without running the exit handlers or flushing the buffers it
        // inherited from the test process.
        _exit(126);
    }
}

TEST(RenderToFiles, FewerThreadsThanCoresStillWriteEveryFile) {
    if (geteuid() != 0 || testingWindowsBuild()) {
        GTEST_SKIP() << "a process limit is only set here for a user of the test's own, as root";
    }
    TempDir dir;
    // The viewer runs as another user and has to create its pictures in this folder, which belongs
    // to root.
    ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
    // The binary and the pair are copied where that user can reach them: the build's own
    // folders may lie under a home that only root may enter.
    const std::string binary = dir.path + "/shader-viewer";
    const std::string vert = dir.path + "/counter.vert";
    const std::string frag = dir.path + "/counter.frag";
    fs::copy_file(SV_BINARY, binary);
    fs::copy_file(counterVert, vert);
    fs::copy_file(counterFrag, frag);
    for (const std::string &path : {binary, vert, frag}) {
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    // So are the display's authority file and, in the sanitizer build, the leak
    // suppressions, which the environment names by their paths.
    std::vector<std::string> env = {"LP_NUM_THREADS=0"};
    if (const char *authority = std::getenv("XAUTHORITY")) {
        const std::string copy = dir.path + "/xauthority";
        fs::copy_file(authority, copy);
        ASSERT_EQ(chmod(copy.c_str(), 0644), 0);
        env.push_back("XAUTHORITY=" + copy);
    }
    if (const char *lsan = std::getenv("LSAN_OPTIONS")) {
        std::string options = lsan;
        const std::string key = "suppressions=";
        const size_t at = options.find(key);
        if (at != std::string::npos) {
            const size_t start = at + key.size();
            // The options are separated by colons. In "suppressions=/a/l.supp:x=1" the path runs
            // from 13 to 22. When it is the last option, find returns npos and the minimum turns
            // that into the end of the string.
            const size_t end = std::min(options.find(':', start), options.size());
            const std::string copy = dir.path + "/lsan.supp";
            fs::copy_file(options.substr(start, end - start), copy);
            ASSERT_EQ(chmod(copy.c_str(), 0644), 0);
            // Just the path is exchanged, so the other sanitizer options reach the viewer
            // unchanged. The copy is made first because it needs the old path.
            options.replace(start, end - start, copy);
            env.push_back("LSAN_OPTIONS=" + options);
        }
    }
    Viewer viewer({"--frames", "0:7", "--output", dir.path + "/%d.png", vert, frag}, env, binary,
                  binary, asAUserWithFewThreads);
    ASSERT_EQ(viewer.waitForExitCode(60000), 0) << viewer.standardError();
    EXPECT_EQ(viewer.standardError(), "");
    // Eight frames are more than the encoders the limit leaves room for, so frames have to wait
    // their turn; each must still arrive, with its own time in it.
    for (int frame = 0; frame <= 7; ++frame) {
        const PngFile png = readPng(dir.path + "/" + std::to_string(frame) + ".png");
        ASSERT_TRUE(png.complete) << frame;
        EXPECT_EQ(timeShown(png.image.at(250, 250)), frame);
    }
}

TEST(RenderToFiles, AKilledRunLeavesOnlyCompleteFilesUnderTheFinalNames) {
    TempDir dir;
    // The range is far too long to finish before the kill, so the run is caught with files still
    // in the making.
    Viewer viewer({"--frames", "0:100000", "--size", "1000x1000", "--output",
                   dir.path + "/%06d.png", phongVert, phongFrag});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Passing the deadline is no failure here; a run that wrote too little is caught by the count
    // at the end.
    while (filesIn(dir.path).size() < 40 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be handled, so the viewer gets no chance to tidy up. The wait that follows
    // lets it be gone before the folder is listed.
    kill(viewer.child.pid, SIGKILL);
    viewer.waitForExit(5000);
    int complete = 0;
    for (const std::string &name : filesIn(dir.path)) {
        // A final name has six digits and the ending, ten characters in all, even for frame
        // 100000. Anything else must be a temporary file, which may be incomplete.
        if (name.size() == 10 && name.compare(6, 4, ".png") == 0) {
            EXPECT_TRUE(readPng(dir.path + "/" + name).complete) << name;
            ++complete;
        } else {
            EXPECT_NE(name.find(".png.tmp-"), std::string::npos) << name;
        }
    }
    // Some of the files waited for may be temporary ones, so the bar is well below 40. Without it
    // a run that wrote nothing would pass.
    EXPECT_GT(complete, 10);
}

// Runs the binary with standard error on a pseudo-terminal; what the terminal received.
std::string standardErrorOnATerminal(const std::vector<std::string> &args, int &exitCode) {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    // The other side can be opened once grantpt and unlockpt have succeeded.
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return "";
    }
    const std::string side = ptsname(terminal);
    std::vector<std::string> argv = {SV_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // execv takes writable pointers and a null at the end. They point into the strings of argv,
    // which must not change or go away before the call. All of it is built before the fork,
    // leaving the child little to do.
    std::vector<char *> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string &arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // In a session of its own the child has no controlling terminal, so it is detached from
        // the one the tests may be running on.
        setsid();
        const int err = open(side.c_str(), O_RDWR);
        // Standard output is thrown away, so what the terminal receives comes from standard error.
        const int out = open("/dev/null", O_WRONLY);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        close(terminal);
        execv(SV_BINARY, pointers.data());
        _exit(127);
    }
    std::string received;
    char buffer[4096];
    // The 60 seconds apply to each wait for output and start again after every piece that arrives.
    pollfd ready = {terminal, POLLIN, 0};
    // Read until the child's end closes the terminal (EIO) or a minute has gone.
    while (poll(&ready, 1, 60000) > 0) {
        const ssize_t count = read(terminal, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        received.append(buffer, static_cast<size_t>(count));
    }
    close(terminal);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, such as one killed after the time ran out, has no exit code and
    // is reported as -1.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return received;
}

TEST(RenderToFiles, OnATerminalASequenceShowsItsProgress) {
    TempDir dir;
    int exitCode = -1;
    // Frames are numbered from 0 but progress counts from 1, so the last of 0:29 is shown as frame
    // 30 of 30.
    std::string shown = standardErrorOnATerminal(
        {"--frames", "0:29", "--output", dir.path + "/%d.png", phongVert, phongFrag}, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(filesIn(dir.path).size(), 30u);
    // The terminal turns each line end into \r\n; the line is redrawn after \r.
    const std::string last = "shader-viewer: frame 30 of 30, 30 files written, 0:00 left\r\n";
    // The sizes are unsigned: with a shorter text the subtraction below would wrap round and
    // substr would throw instead of giving a readable failure.
    ASSERT_GE(shown.size(), last.size()) << shown;
    EXPECT_EQ(shown.substr(shown.size() - last.size()), last) << shown;
    EXPECT_EQ(shown.rfind('\n'), shown.size() - 1) << "one line, redrawn in place: " << shown;

    shown = standardErrorOnATerminal(
        {"--frame", "3", "--output", dir.path + "/one.png", phongVert, phongFrag}, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(shown, "") << "a single frame has no progress to show";
}

} // namespace
