// Frames rendered without a display against the same frames rendered under X: the context
// through EGL must give the same files, byte for byte, on the same driver. And a video
// without ffmpeg to make it, said plainly on every build (the Windows one included).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_viewer.h"

namespace {

// These runs write many frames: two minutes rather than the usual one.
const int longRun = 120000;

std::string meshFixture(const std::string &name) {
    return fixturePath("mesh/" + name);
}

// Each case runs three times: under X, with DISPLAY taken away, and with --headless while DISPLAY
// is left alone. The first run is the reference; nothing is compared with stored pictures, so the
// result holds for whatever driver the machine has.
TEST(FramesWithoutADisplay, AreTheFramesRenderedUnderXByteForByte) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "frames without a display are drawn through EGL, on Linux only";
    }
    // The arguments stop short of --output, because each run of a case writes to a folder of its
    // own.
    struct Case {
        const char *what;
        std::vector<std::string> args;
    };
    const std::string phongVert = examplePath("phong.vert");
    const std::string phongFrag = examplePath("phong.frag");
    const Case cases[] = {
        {"lit teapot", {"--frames", "0:4:3", phongVert, phongFrag}},
        {"a stretched size", {"--frames", "40:41", "--size", "300x150", phongVert, phongFrag}},
        {"an image",
         {"--frames", "10:11", "--texture", "bricks=" + examplePath("brick.png"),
          examplePath("brick.vert"), examplePath("brick.frag")}},
        {"a cube map",
         {"--frames", "10:11", "--cubemap", "sky=" + examplePath("sky/{}.png"),
          examplePath("chrome.vert"), examplePath("chrome.frag")}},
        {"a uniforms file with @seconds",
         {"--frames", "30:31", "--uniforms", examplePath("mandelbrot.uniforms"),
          examplePath("mandelbrot.vert"), examplePath("mandelbrot.frag")}},
        {"a model",
         {"--frames", "5:6", "--mesh", examplePath("vase.obj"), examplePath("toon.vert"),
          examplePath("toon.frag")}},
        // GLUT's teapot into the shader's own attributes, which without a window is drawn from
        // buffers of GLUT's own vertices.
        {"the teapot's attributes",
         {"--frames", "20:21", "--attribute", "position=@position", "--attribute", "normal=@normal",
          "--attribute", "uv=@texcoord", "--attribute", "colour=@colour",
          meshFixture("attributes.vert"), meshFixture("vertex-data.frag")}},
        {"the teapot's tangents",
         {"--frames", "20:21", "--attribute", "tangent=@tangent", "--attribute",
          "bitangent=@bitangent", meshFixture("tangents.vert"), meshFixture("tangent-frame.frag")}},
    };
    for (const Case &c : cases) {
        // Puts the case's name on each failure below, since the loop reports from the same lines
        // for all cases.
        SCOPED_TRACE(c.what);
        TempDir underX;
        TempDir withoutDisplay;
        TempDir headless;
        std::vector<std::string> args = c.args;
        // The output pattern goes last so that args.back() can swap it for the next run and leave
        // the rest untouched.
        args.insert(args.end(), {"--output", underX.path + "/%02d.png"});
        const Outcome x = runBinary(args, {}, longRun);
        ASSERT_EQ(x.exitCode, 0) << x.err;
        args.back() = withoutDisplay.path + "/%02d.png";
        // An entry without "=" takes the variable out of the child's environment; "NAME=value"
        // sets it, as the PATH entry in the video test does.
        const Outcome egl = runBinary(args, {"DISPLAY"}, longRun);
        ASSERT_EQ(egl.exitCode, 0) << egl.err;
        // The two runs write to different folders, so equal text also means that no message may
        // quote the output path.
        EXPECT_EQ(egl.err, x.err);
        EXPECT_EQ(egl.out, x.out);
        // --headless beside a display that could be opened.
        args.back() = headless.path + "/%02d.png";
        // Inserted at the front, which keeps the output pattern at the back and the shader paths
        // in their order.
        args.insert(args.begin(), "--headless");
        const Outcome forced = runBinary(args, {}, longRun);
        ASSERT_EQ(forced.exitCode, 0) << forced.err;
        const std::vector<std::string> names = filesIn(underX.path);
        // Two empty folders would compare equal, so the count is pinned first. The end of a range
        // is included: 40:41 gives frames 40 and 41, and 0:4:3 gives 0 and 3, the next step, 6,
        // being past 4.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(filesIn(withoutDisplay.path), names);
        EXPECT_EQ(filesIn(headless.path), names);
        for (const std::string &name : names) {
            const std::string bytes = readWholeFile(underX.path + "/" + name);
            // EXPECT_TRUE on == rather than EXPECT_EQ, which would print both PNG files into the
            // log on a mismatch.
            EXPECT_TRUE(bytes == readWholeFile(withoutDisplay.path + "/" + name)) << name;
            EXPECT_TRUE(bytes == readWholeFile(headless.path + "/" + name)) << name;
        }
    }
}

// First a pair that fails to link, whose report must be the same both ways, then a good pair,
// whose --verbose line must differ only in how the context was made.
TEST(FramesWithoutADisplay, CheckSaysWhatItSaysUnderXAndVerboseNamesEachWay) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "frames without a display are drawn through EGL, on Linux only";
    }
    const std::vector<std::string> pair = {fixturePath("broken.vert"), fixturePath("green.frag")};
    std::vector<std::string> args = {"--check"};
    args.insert(args.end(), pair.begin(), pair.end());
    const Outcome x = runBinary(args, {}, longRun);
    const Outcome egl = runBinary(args, {"DISPLAY"}, longRun);
    // The status is checked as well as the texts: two runs that both wrongly succeeded would still
    // agree with each other.
    EXPECT_EQ(x.exitCode, 1);
    EXPECT_EQ(egl.exitCode, 1);
    EXPECT_EQ(egl.err, x.err);
    EXPECT_EQ(egl.out, x.out);

    args = {"--verbose", "--check", examplePath("phong.vert"), examplePath("phong.frag")};
    const Outcome window = runBinary(args, {}, longRun);
    EXPECT_EQ(window.exitCode, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the prefix.
    EXPECT_EQ(
        window.err.rfind("shader-viewer: OpenGL through GLX in GLUT's window on X display '", 0),
        0u)
        << window.err;
    args.insert(args.begin(), "--headless");
    const Outcome headless = runBinary(args, {}, longRun);
    EXPECT_EQ(headless.exitCode, 0);
    EXPECT_EQ(headless.err.rfind("shader-viewer: OpenGL through EGL, ", 0), 0u) << headless.err;
    // The closing "): " is also where the comparison below cuts this text, as it cuts the other
    // after the "': " that ends the display name. From "display ':0': R" and "(--headless): R"
    // both leave "R", and everything after that point must match too.
    EXPECT_NE(headless.err.find(" (--headless): "), std::string::npos) << headless.err;
    // The same renderer either way.
    EXPECT_EQ(window.err.substr(window.err.find("': ") + 3),
              headless.err.substr(headless.err.find("): ") + 3));
}

TEST(VideoOutput, WithoutFfmpegOnThePathItSaysSoPlainlyAndWritesNothing) {
    TempDir dir;
    // A folder apart from the output one, so that the search path stays empty whatever the run
    // writes.
    TempDir empty;
    const std::string video = dir.path + "/clip.mp4";
    // wine's own PATH holds no ffmpeg.exe; a Linux PATH of one empty folder, no ffmpeg.
    const std::vector<std::string> env = testingWindowsBuild()
                                             ? std::vector<std::string>{}
                                             : std::vector<std::string>{"PATH=" + empty.path};
    const Outcome outcome = runBinary({"--frames", "0:9", "--output", video,
                                       examplePath("phong.vert"), examplePath("phong.frag")},
                                      env, longRun);
    // Status 1, a run that failed, as against the 2 of a usage error: the arguments themselves are
    // in order.
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.err.rfind("shader-viewer: cannot run ffmpeg to make '" + video + "': ", 0),
              0u)
        << outcome.err;
    EXPECT_NE(outcome.err.find("PATH"), std::string::npos) << outcome.err;
    // One newline means one message: the failure to start ffmpeg must not be followed by further
    // errors for the frames.
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    // Not even an empty or partial clip.mp4 may be left behind.
    EXPECT_TRUE(filesIn(dir.path).empty());
}

} // namespace
