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

// jpeglib.h needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>

#include "another_user.h"
#include "e2e_viewer.h"
#include "png_file.h"
#include "teapot_pose.h"

namespace {

namespace fs = std::filesystem;

// How a run of the viewer ended: its exit code (-1 if it did not end by itself) and output.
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

TEST(RenderToFiles, AFrameHoldsItsOwnTimeAndPoseAsAn8BitRgbPicture) {
    TempDir dir;
    struct Case {
        long frame;
        bool unrotated;
    };
    for (const Case c : {Case{0, true}, Case{300, false}, Case{4095, false}}) {
        SCOPED_TRACE(c.frame);
        const std::string path = dir.path + "/frame.png";
        const Outcome run = runBinary(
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
        EXPECT_EQ(centre.g, 255);
        EXPECT_TRUE(isBlack(png.image.at(0, 0), 0));
        // The flat-coloured teapot's outline: spin, camera and projection, and which way up.
        EXPECT_EQ(isUnrotatedTeapot(litBox(png.image)), c.unrotated);
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"frame.png"}) << "nothing else";
    }
}

TEST(RenderToFiles, ASequenceWritesOneFileAFrameNamedByItsNumberAndQuietly) {
    TempDir dir;
    const Outcome run = runBinary(
        {"--frames", "8:12", "--output", dir.path + "/shot%%-%02d.png", counterVert, counterFrag});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << "standard error is no terminal: no progress";
    EXPECT_EQ(filesIn(dir.path),
              (std::vector<std::string>{"shot%-08.png", "shot%-09.png", "shot%-10.png",
                                        "shot%-11.png", "shot%-12.png"}));
    for (int frame = 8; frame <= 12; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/shot%%-%02d.png", frame);
        const PngFile png = readPng(dir.path + name);
        ASSERT_TRUE(png.complete) << name;
        EXPECT_EQ(timeShown(png.image.at(250, 250)), frame) << name;
    }
}

TEST(RenderToFiles, ARerunAndAWindowTakenOffTheScreenGiveTheSameBytes) {
    TempDir first;
    TempDir second;
    TempDir hidden;
    const std::string range = "0:99";
    const std::string size = "800x800";
    ASSERT_EQ(runBinary({"--frames", range, "--size", size, "--output", first.path + "/%02d.png",
                         phongVert, phongFrag})
                  .exitCode,
              0);
    ASSERT_EQ(runBinary({"--frames", range, "--size", size, "--output", second.path + "/%02d.png",
                         phongVert, phongFrag})
                  .exitCode,
              0);
    {
        // Started iconic, then unmapped as a window manager would while the frames are drawn.
        Viewer viewer({"-iconic", "--frames", range, "--size", size, "--output",
                       hidden.path + "/%02d.png", phongVert, phongFrag});
        ASSERT_TRUE(viewer.waitForWindow());
        unmapWindow(viewer.display, viewer.window);
        ASSERT_EQ(viewer.waitForExit(0), -1) << "still drawing once the window is gone";
        ASSERT_EQ(viewer.waitForExitCode(60000), 0) << viewer.standardError();
    }
    const std::vector<std::string> names = filesIn(first.path);
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(filesIn(second.path), names);
    EXPECT_EQ(filesIn(hidden.path), names);
    for (const std::string &name : names) {
        const std::string bytes = readWholeFile(first.path + "/" + name);
        EXPECT_GT(bytes.size(), 1000u);
        EXPECT_TRUE(bytes == readWholeFile(second.path + "/" + name)) << "rerun: " << name;
        EXPECT_TRUE(bytes == readWholeFile(hidden.path + "/" + name)) << "hidden: " << name;
    }
}

// A picture that is not square is not stretched: the frustum keeps its sides along the
// picture's shorter side and widens along the longer one.
TEST(RenderToFiles, SizeSetsThePictureAndKeepsItsProportions) {
    TempDir dir;
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{300, 150}, Case{200, 400}, Case{1000, 1000}}) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(size);
        const std::string path = dir.path + "/" + size + ".png";
        const Outcome run =
            runBinary({"--frame", "0", "--size", size, "--output", path, counterVert, counterFrag});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const PngFile png = readPng(path);
        ASSERT_TRUE(png.complete);
        ASSERT_EQ(png.image.width, c.width);
        ASSERT_EQ(png.image.height, c.height);
        // The 500 x 500 outline, scaled alike along both axes by the shorter side, about the
        // picture's centre (edges as pixel borders).
        const Box box = litBox(png.image);
        const double scale = std::min(c.width, c.height) / 500.0;
        const auto across = [&](double x) { return c.width / 2.0 + (x - 250.0) * scale; };
        const auto down = [&](double y) { return c.height / 2.0 + (y - 250.0) * scale; };
        EXPECT_NEAR(box.left, across(unrotatedTeapotBox.left), 3.0);
        EXPECT_NEAR(box.right + 1, across(unrotatedTeapotBox.right + 1), 3.0);
        EXPECT_NEAR(box.top, down(unrotatedTeapotBox.top), 3.0);
        EXPECT_NEAR(box.bottom + 1, down(unrotatedTeapotBox.bottom + 1), 3.0);
    }
}

// A JPEG file decoded, top row first; empty when it is no JPEG.
Image readJpeg(const std::string &path) {
    Image image;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return image;
    }
    unsigned char start[2] = {0, 0};
    const bool jpeg = std::fread(start, 1, 2, file) == 2 && start[0] == 0xFF && start[1] == 0xD8;
    std::rewind(file);
    if (jpeg) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        image.width = static_cast<int>(info.output_width);
        image.height = static_cast<int>(info.output_height);
        std::vector<unsigned char> row(static_cast<size_t>(image.width) * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            for (size_t x = 0; x < row.size(); x += 3) {
                image.pixels.push_back({row[x], row[x + 1], row[x + 2]});
            }
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
    std::fclose(file);
    return image;
}

// The mean difference of two pictures of one size, over every channel of every pixel.
double meanDifference(const Image &a, const Image &b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        sum += std::abs(a.pixels[i].r - b.pixels[i].r) + std::abs(a.pixels[i].g - b.pixels[i].g) +
               std::abs(a.pixels[i].b - b.pixels[i].b);
    }
    return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

// --output FILE.jpg writes JPEG (not PNG bytes under that name), within JPEG's error of the
// PNG frame, the closer the higher --quality; --frames names each file as it names PNGs.
TEST(RenderToFiles, AJpegNameWritesAJpegWithinItsErrorOfThePngFrame) {
    TempDir dir;
    const std::vector<std::string> pair = {phongVert, phongFrag};
    const auto renderTo = [&](const std::string &name, std::vector<std::string> options) {
        options.insert(options.end(), {"--output", dir.path + "/" + name});
        options.insert(options.end(), pair.begin(), pair.end());
        const Outcome run = runBinary(options);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return dir.path + "/" + name;
    };
    const PngFile png = readPng(renderTo("frame.png", {"--frame", "30", "--size", "320x240"}));
    ASSERT_TRUE(png.complete);
    struct Case {
        const char *name;
        std::vector<std::string> quality;
        double within;
    };
    const Case cases[] = {{"default.jpg", {}, 1.5},
                          {"upper.JPEG", {"--quality", "100"}, 0.6},
                          {"low.jpeg", {"--quality", "10"}, 6.0}};
    std::vector<double> differences;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = {"--frame", "30", "--size", "320x240"};
        options.insert(options.end(), c.quality.begin(), c.quality.end());
        const Image jpeg = readJpeg(renderTo(c.name, options));
        ASSERT_EQ(jpeg.width, 320) << "a JPEG file";
        ASSERT_EQ(jpeg.height, 240);
        const double difference = meanDifference(jpeg, png.image);
        EXPECT_LT(difference, c.within);
        EXPECT_GT(difference, 0.0) << "lossy";
        differences.push_back(difference);
    }
    ASSERT_EQ(differences.size(), 3u);
    EXPECT_LT(differences[1], differences[0]) << "quality 100 is closer than the default";
    EXPECT_LT(differences[0], differences[2]) << "quality 10 is coarser than the default";
    renderTo("seq-%02d.jpg", {"--frames", "30:31"});
    for (const char *name : {"/seq-30.jpg", "/seq-31.jpg"}) {
        EXPECT_EQ(readJpeg(dir.path + name).width, 500) << name;
    }
}

TEST(RenderToFiles, BadQualityIsAUsageErrorNamingTheOption) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frame", "0", "--output", "x.jpg", "--quality", "0"},
         "bad value for --quality: '0' (a JPEG quality from 1 to 100)"},
        {{"--frame", "0", "--output", "x.jpg", "--quality", "101"},
         "bad value for --quality: '101' (a JPEG quality from 1 to 100)"},
        {{"--frame", "0", "--output", "x.jpg", "--quality", "high"},
         "bad value for --quality: 'high' (a JPEG quality from 1 to 100)"},
        {{"--frame", "0", "--output", "x.png", "--quality", "80"},
         "--quality goes with a JPEG --output (.jpg or .jpeg); PNG files are lossless"},
        {{"--frames", "0:1", "--output", "x.mp4", "--quality", "80"},
         "--quality goes with a JPEG --output (.jpg or .jpeg); PNG files are lossless"},
        {{"--quality", "80"},
         "--quality goes with a JPEG --output (.jpg or .jpeg); PNG files are lossless"},
    };
    for (const auto &[options, problem] : cases) {
        SCOPED_TRACE(problem);
        std::vector<std::string> args = options;
        args.insert(args.end(), {counterVert, counterFrag});
        const Outcome run = runBinary(args, {"DISPLAY"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, usageLine() + "shader-viewer: " + problem + "\n");
    }
}

TEST(RenderToFiles, PatternErrorsAreUsageErrorsFoundWithoutADisplay) {
    TempDir dir;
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
        const Outcome run = runBinary(
            {"--frames", "0:2", "--output", output, counterVert, counterFrag}, {"DISPLAY"});
        EXPECT_EQ(run.exitCode, 2);
        std::string expected = usageLine();
        expected += "shader-viewer: bad --output pattern '" + output + "': ";
        expected += problem + "\n";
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
        TempDir dir;
        std::vector<std::string> args = {"--frames", "0:3", "--output", dir.path + "/%d.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = runBinary(args, c.env);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.out.rfind("InfoLog:\n", 0) == 0, c.log) << run.out;
        EXPECT_TRUE(filesIn(dir.path).empty());
    }
    // The limit is named.
    const Outcome run = runBinary(
        {"--frame", "0", "--size", "100000x100", "--output", "x.png", counterVert, counterFrag});
    EXPECT_NE(run.err.find(": at most 16384x16384\n"), std::string::npos) << run.err;
}

TEST(RenderToFiles, AFileThatCannotBeWrittenIsNamedWithTheReason) {
    TempDir dir;
    const std::string missing = dir.path + "/no-such-folder/frame.png";
    Outcome run = runBinary({"--frame", "0", "--output", missing, counterVert, counterFrag});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "shader-viewer: cannot write '" + missing + "': No such file or directory\n");

    // One name of a sequence is taken by a folder: that file fails, the run fails.
    fs::create_directory(dir.path + "/3.png");
    run =
        runBinary({"--frames", "0:5", "--output", dir.path + "/%d.png", counterVert, counterFrag});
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

// Another user of its own, with no limits: not the one above, whose process limit another
// test's viewer would count against it.
void asAnotherUser() {
    const uid_t user = 47012;
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) {
        _exit(126);
    }
}

// What a viewer run as another user reads, copied into dir: the build's own folders may lie
// under a home that only root may enter.
struct CopiesForAnotherUser {
    std::string binary;
    std::string vert;
    std::string frag;
};

CopiesForAnotherUser copyBinaryAndPair(const std::string &dir) {
    EXPECT_EQ(chmod(dir.c_str(), 0777), 0);
    CopiesForAnotherUser copies = {dir + "/shader-viewer", dir + "/counter.vert",
                                   dir + "/counter.frag"};
    fs::copy_file(SV_BINARY, copies.binary);
    fs::copy_file(counterVert, copies.vert);
    fs::copy_file(counterFrag, copies.frag);
    for (const std::string &path : {copies.binary, copies.vert, copies.frag}) {
        EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    }
    return copies;
}

TEST(RenderToFiles, FewerThreadsThanCoresStillWriteEveryFile) {
    if (geteuid() != 0 || testingWindowsBuild()) {
        GTEST_SKIP() << "a process limit is only set here for a user of the test's own, as root";
    }
    TempDir dir;
    const CopiesForAnotherUser copies = copyBinaryAndPair(dir.path);
    // So is every file the environment names: the display's authority file and, in the
    // sanitizer builds, their suppressions.
    std::vector<std::string> env = environmentForAnotherUser(currentEnvironment(), dir.path);
    env.push_back("LP_NUM_THREADS=0");
    Viewer viewer({"--frames", "0:7", "--output", dir.path + "/%d.png", copies.vert, copies.frag},
                  env, copies.binary, copies.binary, asAUserWithFewThreads);
    ASSERT_EQ(viewer.waitForExitCode(60000), 0) << viewer.standardError();
    EXPECT_EQ(viewer.standardError(), "");
    for (int frame = 0; frame <= 7; ++frame) {
        const PngFile png = readPng(dir.path + "/" + std::to_string(frame) + ".png");
        ASSERT_TRUE(png.complete) << frame;
        EXPECT_EQ(timeShown(png.image.at(250, 250)), frame);
    }
}

// This process's environment as it would be were the source tree a clone in clone's place:
// each file under the tree that an entry names (as a sanitizer's suppressions) copied to the
// same place under clone, and the entry made to name the copy. Every entry, changed or not.
std::vector<std::string> environmentOfAClone(const std::string &clone) {
    const std::string source = std::string(SV_SOURCE_DIR) + "/";
    std::vector<std::string> entries = currentEnvironment();
    for (std::string &entry : entries) {
        size_t at = 0;
        while ((at = entry.find(source, at)) != std::string::npos) {
            const size_t end = std::min(entry.find_first_of(":, \n\t\r'\"", at), entry.size());
            const std::string path = entry.substr(at, end - at);
            if (!fs::is_regular_file(path)) {
                at = end;
                continue;
            }
            const std::string copy = clone + "/" + path.substr(source.size());
            fs::create_directories(fs::path(copy).parent_path());
            fs::copy_file(path, copy);
            entry.replace(at, end - at, copy);
            at += copy.size();
        }
    }
    return entries;
}

// Run from a clone in a folder only its owner may enter, each test that runs the viewer as
// another user must hand it every file the environment names: under a sanitizer build the
// runtime reads the files its options name before main and stops the viewer without them, and
// each stage of the suite (plain, sanitizers, ThreadSanitizer) names its own. This one runs in
// every stage with that stage's environment, as such a clone would have it.
TEST(AnotherUser, FindsEveryFileItsEnvironmentNamesThoughTheCloneIsPrivate) {
    if (geteuid() != 0 || testingWindowsBuild()) {
        GTEST_SKIP() << "another user is only taken on as root";
    }
    TempDir home;
    ASSERT_EQ(chmod(home.path.c_str(), 0700), 0);
    std::vector<std::string> env = environmentOfAClone(home.path + "/clone");
    TempDir dir;
    const CopiesForAnotherUser copies = copyBinaryAndPair(dir.path);
    const std::vector<std::string> handed = environmentForAnotherUser(env, dir.path);
    env.insert(env.end(), handed.begin(), handed.end());
    Viewer viewer({"--frames", "0:1", "--output", dir.path + "/%d.png", copies.vert, copies.frag},
                  env, copies.binary, copies.binary, asAnotherUser);
    ASSERT_EQ(viewer.waitForExitCode(60000), 0) << viewer.standardError();
    EXPECT_EQ(viewer.standardError(), "");
    for (int frame = 0; frame <= 1; ++frame) {
        EXPECT_TRUE(readPng(dir.path + "/" + std::to_string(frame) + ".png").complete) << frame;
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
TEST(RenderToFiles, OnATerminalASequenceShowsItsProgress) {
    TempDir dir;
    int exitCode = -1;
    std::string shown = standardErrorOnATerminal(
        SV_BINARY, {"--frames", "0:29", "--output", dir.path + "/%d.png", phongVert, phongFrag},
        exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(filesIn(dir.path).size(), 30u);
    // The terminal turns each line end into \r\n; the line is redrawn after \r.
    const std::string last = "shader-viewer: frame 30 of 30, 30 files written, 0:00 left\r\n";
    ASSERT_GE(shown.size(), last.size()) << shown;
    EXPECT_EQ(shown.substr(shown.size() - last.size()), last) << shown;
    EXPECT_EQ(shown.rfind('\n'), shown.size() - 1) << "one line, redrawn in place: " << shown;

    shown = standardErrorOnATerminal(
        SV_BINARY, {"--frame", "3", "--output", dir.path + "/one.png", phongVert, phongFrag},
        exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(shown, "") << "a single frame has no progress to show";
}

} // namespace
