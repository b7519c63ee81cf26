// Start-up diagnostics of the real binary: the log kept when killed, the context without GLSL.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

TEST(StartUpDiagnostics, LogWrittenToAFileSurvivesSigterm) {
    Viewer viewer({fixturePath("broken.vert"), fixturePath("green.frag")});
    ASSERT_TRUE(viewer.waitForWindow());
    // GLUT shows the window before the scene is built; a drawn frame means it has been.
    ASSERT_TRUE(
        viewer.waitForPicture([](const Image &image) { return isReddish(image.at(250, 250)); }));
    // Standard output is a file here, so fully buffered: only a flush gets the log out.
    kill(viewer.child.pid, SIGTERM);
    const int status = viewer.waitForExit(5000);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string out = viewer.standardOutput();
    EXPECT_EQ(out.rfind("InfoLog:\n", 0), 0u) << out;
    EXPECT_NE(out.find("error"), std::string::npos) << out;
    // Windows writes standard output in text mode: every line end is CRLF there, and
    // nowhere else.
    const std::string raw = viewer.rawStandardOutput();
    const auto lineEnds = std::count(raw.begin(), raw.end(), '\n');
    const auto carriageReturns = std::count(raw.begin(), raw.end(), '\r');
    EXPECT_GE(lineEnds, 3) << raw;
    EXPECT_EQ(carriageReturns, testingWindowsBuild() ? lineEnds : 0) << raw;
    EXPECT_EQ(raw.find("\r\r"), std::string::npos) << raw;
}

TEST(Examples, EachPairLinksWithoutRemarksAndDrawsTheTeapot) {
    for (const std::string pair : {"phong", "wobble", "toon"}) {
        SCOPED_TRACE(pair);
        Viewer viewer({examplePath(pair + ".vert"), examplePath(pair + ".frag")});
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_TRUE(viewer.waitForPicture(
            [](const Image &image) { return countLit(image) > 10000 && isBlack(image.at(5, 5)); }));
        viewer.type("Escape");
        EXPECT_EQ(viewer.waitForExitCode(5000), 0);
        // A pair that failed to build would print its log here.
        EXPECT_EQ(viewer.standardOutput(), "");
        EXPECT_EQ(viewer.standardError(), "");
    }
}

// The modern tutorial pair of the README, fed by --attribute and the world-space sources,
// draws the picture of its GLSL 1.20 twin, which lights in eye space from the built-ins: on the
// cube, on a model and on the teapot, as the spin and the orbit go on.
TEST(Examples, TheWorldSpaceCubePairDrawsItsBuiltInTwinsPicture) {
    const TempDir dir;
    const std::vector<std::string> feed = {
        "--attribute", "aPos=@position",      "--attribute", "aNormal=@normal",
        "--attribute", "aTexCoord=@texcoord", "--uniforms",  examplePath("cube.uniforms")};
    for (const std::string &mesh :
         {std::string("cube"), examplePath("vase.obj"), std::string("teapot")}) {
        for (const char *frame : {"0", "40", "100"}) {
            SCOPED_TRACE(mesh + " frame " + frame);
            const auto render = [&](const std::vector<std::string> &options,
                                    const std::string &vert, const std::string &frag,
                                    const std::string &png) {
                std::vector<std::string> args = {"--mesh", mesh, "--frame", frame, "--output", png};
                args.insert(args.end(), options.begin(), options.end());
                args.insert(args.end(), {vert, frag});
                Viewer viewer(args);
                EXPECT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
                EXPECT_EQ(viewer.standardError(), "");
                return readPng(png).image;
            };
            const Image own = render(feed, examplePath("cube.vert"), examplePath("cube.frag"),
                                     dir.path + "/own.png");
            const Image twin = render({}, fixturePath("cube-twin.vert"),
                                      fixturePath("cube-twin.frag"), dir.path + "/twin.png");
            EXPECT_GT(countLit(own), 5000);
            // The matrices are multiplied on the CPU for one and by the driver for the other:
            // a rounding step may move a pixel, no more.
            int differing = 0;
            for (size_t i = 0; i < own.pixels.size() && i < twin.pixels.size(); ++i) {
                const Rgb p = own.pixels[i];
                const Rgb q = twin.pixels[i];
                differing +=
                    std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2;
            }
            EXPECT_LE(differing, 60);
        }
    }
}

TEST(StartUpDiagnostics, ContextWithoutGlslSaysSoAndDrawsWithTheFixedFunction) {
    struct Case {
        const char *version;
        // The one line on standard error begins with this, and holds the rest.
        std::string begins, holds;
    };
    const Case cases[] = {
        {"1.5", "shader-viewer: OpenGL 1.5 ", "has no GLSL support (needs OpenGL 2.0"},
        // GLEW refuses a 1.0 context outright.
        {"1.0", "shader-viewer: GLEW could not be initialised (", ") on OpenGL 1.0 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("OpenGL ") + c.version);
        Viewer viewer({examplePath("phong.vert"), examplePath("phong.frag")},
                      {std::string("MESA_GL_VERSION_OVERRIDE=") + c.version});
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
            return isReddish(image.at(250, 250)) && isBlack(image.at(5, 5));
        }));
        // The pipeline keys have nothing to switch and must not crash.
        viewer.type("f");
        viewer.type("s");
        EXPECT_TRUE(viewer.waitForPicture(
            [](const Image &image) { return isReddish(image.at(250, 250)); }));
        viewer.type("Escape");
        EXPECT_EQ(viewer.waitForExitCode(5000), 0);
        EXPECT_EQ(viewer.standardOutput(), "") << "no program, so no log";
        const std::string err = viewer.standardError();
        EXPECT_EQ(err.rfind(c.begins, 0), 0u) << err;
        EXPECT_NE(err.find(c.holds), std::string::npos) << err;
        EXPECT_NE(err.find("drawing with the fixed-function pipeline\n"), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "exactly one line: " << err;
    }
}

} // namespace
