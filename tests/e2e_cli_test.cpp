// The command line of the real binary: the window it opens, GLUT's options, bad use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e_viewer.h"

namespace {

bool centreIsGreen(const Image &image) {
    return isGreenish(image.at(250, 250));
}

std::string currentDisplay() {
    const char *display = std::getenv("DISPLAY");
    return display ? display : "";
}

TEST(CommandLine, WindowIsTitledWithArgv0AndOpensAt500x500) {
    for (const std::string &argv0 : {viewerArgv0(), std::string("my viewer (argv 0)")}) {
        SCOPED_TRACE(argv0);
        if (testingWindowsBuild() && argv0 != viewerArgv0()) {
            continue; // wine always hands a program its own path as argv[0]
        }
        Viewer viewer({fixturePath("green.vert"), fixturePath("green.frag")}, {}, argv0);
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_EQ(windowTitle(viewer.display, viewer.window), argv0);
        const Box geometry = windowGeometry(viewer.display, viewer.window);
        EXPECT_EQ(geometry.right - geometry.left + 1, 500);
        EXPECT_EQ(geometry.bottom - geometry.top + 1, 500);
        // No window manager on the test display, so the requested position stands. On
        // Windows it is the frame's: the drawing area is inside its border and title bar.
        if (testingWindowsBuild()) {
            EXPECT_GT(geometry.left, 100);
            EXPECT_LT(geometry.left, 120);
            EXPECT_GT(geometry.top, 100);
            EXPECT_LT(geometry.top, 160);
        } else {
            EXPECT_EQ(geometry.left, 100);
            EXPECT_EQ(geometry.top, 100);
        }
        EXPECT_TRUE(viewer.waitForPicture(centreIsGreen));
    }
}

// --size in a window run is the window's size, in every kind of window run; the picture fills
// it.
TEST(CommandLine, SizeGivesTheWindowItsSize) {
    struct Case {
        std::vector<std::string> args;
        int width;
        int height;
    };
    const Case cases[] = {
        {{"--size", "320x200", fixturePath("green.vert"), fixturePath("green.frag")}, 320, 200},
        {{"--watch", "--size=200x360", fixturePath("green.vert"), fixturePath("green.frag")},
         200,
         360},
        {{"--size", "240x180", fixturePath("green.frag")}, 240, 180},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Viewer viewer(c.args);
        ASSERT_TRUE(viewer.waitForWindow());
        const Box geometry = windowGeometry(viewer.display, viewer.window);
        EXPECT_EQ(geometry.right - geometry.left + 1, c.width);
        EXPECT_EQ(geometry.bottom - geometry.top + 1, c.height);
        EXPECT_TRUE(viewer.waitForPicture([&](const Image &image) {
            return image.width == c.width && image.height == c.height &&
                   isGreenish(image.at(c.width / 2, c.height / 2));
        }));
        // --watch says how the first build went; the others say nothing.
        EXPECT_EQ(viewer.standardError().find("error"), std::string::npos)
            << viewer.standardError();
    }
}

TEST(CommandLine, PathsAreFoundAfterGlutOptionsAndExtraPathsAreIgnoredWithALine) {
    const std::string vert = fixturePath("green.vert");
    const std::string frag = fixturePath("green.frag");
    const std::string missing = "no-such-file";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string ignored = " ignored: a run takes a vertex and a fragment shader\n";
    const Case cases[] = {
        {{"-display", currentDisplay(), vert, frag}, ""},
        {{"-sync", vert, frag}, ""},
        {{"-display", currentDisplay(), "-sync", vert, frag}, ""},
        // The plain run draws the first two, whatever follows, and says what it left.
        {{vert, frag, fixturePath("broken.vert")},
         "shader-viewer: extra shader path '" + fixturePath("broken.vert") + "'" + ignored},
        {{"-sync", vert, frag, missing, "another"},
         "shader-viewer: extra shader paths '" + missing + "' and 'another'" + ignored},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Viewer viewer(c.args);
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_TRUE(viewer.waitForPicture(centreIsGreen)) << "the green pair is drawn";
        EXPECT_EQ(viewer.standardOutput(), "") << "the pair links without remarks";
        EXPECT_EQ(viewer.standardError(), c.err);
    }
}

// Any option of the viewer's own: a path more than the mode takes is named, before any
// display is needed. GLUT's options and their values are not paths.
TEST(CommandLine, ExtraPathsInARunWithOptionsAreAUsageErrorNamingThem) {
    const std::string vert = fixturePath("green.vert");
    const std::string frag = fixturePath("green.frag");
    const std::string takes = ": a run takes a vertex and a fragment shader, or a fragment "
                              "shader alone; give other stages with --stage FILE";
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{"--check", vert, frag, "c.frag"}, "extra shader path 'c.frag'" + takes},
        {{"--watch", vert, frag, "x", "y"}, "extra shader paths 'x' and 'y'" + takes},
        {{"--frame", "1", "--output", "o.png", vert, frag, "x", "y", "z"},
         "extra shader paths 'x', 'y' and 'z'" + takes},
        {{"--watch", vert, frag, "1", "2", "3", "4", "5", "6"},
         "extra shader paths '1', '2', '3' and 3 more" + takes},
        {{"-display", ":5", "-sync", "--verbose", vert, frag, "c.frag"},
         "extra shader path 'c.frag'" + takes},
        {{"--check", "--", vert, frag, "-c.frag"}, "extra shader path '-c.frag'" + takes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Viewer viewer(c.args, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + c.problem + "\n");
        EXPECT_EQ(viewer.standardOutput(), "");
    }
}

// One path is fragment-only mode (e2e_fragment_test.cpp); none is a usage error.
TEST(CommandLine, NoPathGivesTheUsageLineAndStatus2) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
    };
    const Case cases[] = {
        {{}, {}},
        // Checked before GLUT starts, so no display is needed for the message.
        {{}, {"DISPLAY"}},
        // Words at first, but GLUT's options and their values, not paths.
        {{"-display", currentDisplay()}, {}},
        {{"-sync"}, {}},
        {{"-geometry", "100x100", "-iconic"}, {"DISPLAY"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " env " + testing::PrintToString(c.env));
        Viewer viewer(c.args, c.env);
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "see 'shader-viewer --help'\n");
        EXPECT_EQ(viewer.standardOutput(), "");
    }
}

TEST(CommandLine, HelpPrintsTheUsageLineAndEveryOptionAndSucceeds) {
    for (const char *flag : {"-h", "--help"}) {
        SCOPED_TRACE(flag);
        Viewer viewer({flag}, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(5000), 0);
        const std::string out = viewer.standardOutput();
        EXPECT_EQ(out.substr(0, usageLine().size()), usageLine());
        for (const char *option : {"--check", "--watch", "--frame N", "--frames A:B",
                                   "--output FILE", "--size WxH", "--help", "--version"}) {
            EXPECT_NE(out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
        }
        EXPECT_EQ(viewer.standardError(), "");
    }
}

TEST(CommandLine, BadOptionsGiveTheUsageLineOneProblemAndStatus2WithoutADisplay) {
    const std::string vert = fixturePath("green.vert");
    const std::string frag = fixturePath("green.frag");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--wacth", vert, frag}, "unknown option '--wacth'; did you mean '--watch'?"},
        {{"-check", vert, frag},
         "unknown option '-check' (no file has that name either); did you mean '--check'?"},
        {{vert, frag, "--frame"}, "--frame needs a value"},
        {{"--frames", "0:9", "--output", "same.png", vert, frag},
         "bad --output pattern 'same.png': --frames needs one integer field such as %04d"},
    };
    for (const auto &[args, problem] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Viewer viewer(args, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + problem + "\n");
        EXPECT_EQ(viewer.standardOutput(), "");
    }
}

// Files whose names begin with a dash, in the working folder: a word that names a file is a
// path, and after "--" any word is.
TEST(CommandLine, FilesWhoseNamesBeginWithADashAreRead) {
    const TempDir dir;
    std::filesystem::copy_file(fixturePath("green.vert"), dir.path + "/-green.vert");
    std::filesystem::copy_file(fixturePath("green.frag"), dir.path + "/-check");
    const auto inDir = [&dir] {
        if (chdir(dir.path.c_str()) != 0) {
            _exit(127);
        }
    };
    const std::vector<std::vector<std::string>> cases = {
        {"--check", "-green.vert", "-check"},
        {"--check", "--", "-green.vert", "-check"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Viewer viewer(args, {}, viewerArgv0(), SV_BINARY, inDir);
        EXPECT_EQ(viewer.waitForExitCode(10000), 0) << viewer.standardError();
        EXPECT_EQ(viewer.standardError(), "");
    }
    // After "--" a word that names no file is a path too: a missing shader, not an option.
    Viewer viewer({"--check", "--", "-green.vert", "-watch"}, {}, viewerArgv0(), SV_BINARY, inDir);
    EXPECT_EQ(viewer.waitForExitCode(10000), 1);
    EXPECT_EQ(viewer.standardError().rfind("shader-viewer: cannot read -watch: ", 0), 0u)
        << viewer.standardError();
}

// Before GLUT starts, which would say only that it failed to open the display.
TEST(CommandLine, AWindowWithoutADisplayIsOneLineThatPointsToFramesAndStatus1) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "a Windows program has no X display to be without";
    }
    const std::string vert = fixturePath("green.vert");
    const std::string frag = fixturePath("green.frag");
    const std::string frames = "; --frame N and --frames A:B draw without one\n";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string err;
    };
    const Case cases[] = {
        {{vert, frag},
         {"DISPLAY"},
         "shader-viewer: a window needs an X display, and DISPLAY is not set" + frames},
        {{"--watch", vert, frag},
         {"DISPLAY="},
         "shader-viewer: a window needs an X display, and DISPLAY is not set" + frames},
        {{frag},
         {"DISPLAY=:3999"},
         "shader-viewer: a window needs an X display, and DISPLAY ':3999' cannot be opened" +
             frames},
        {{"-display", ":3998", "--uniform", "t=1", vert, frag},
         {},
         "shader-viewer: a window needs an X display, and -display ':3998' cannot be opened" +
             frames},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " env " + testing::PrintToString(c.env));
        Viewer viewer(c.args, c.env);
        EXPECT_EQ(viewer.waitForExitCode(5000), 1);
        EXPECT_EQ(viewer.standardError(), c.err);
        EXPECT_EQ(viewer.standardOutput(), "");
    }
}

} // namespace
