// A wrong or empty picture is never silent, on the real binary: each fault that used to draw
// black with nothing said now says its one line, once per build and on every run of the same
// command; --depth draws a skybox at the far plane; --light places light 0 as GL lights it;
// the model-space sources; the options' usage errors.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

size_t occurrences(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

Rgb pixelAt(const std::string &png, double x, double y) {
    const PngFile file = readPng(png);
    EXPECT_TRUE(file.complete) << png;
    if (!file.complete) {
        return {};
    }
    return file.image.at(static_cast<int>(x * file.image.width),
                         static_cast<int>(y * file.image.height));
}

const char xywwVert[] =
    "void main(){ vec4 p = gl_ModelViewProjectionMatrix * gl_Vertex; gl_Position = p.xyww; }\n";
const char whiteFrag[] = "void main(){ gl_FragColor = vec4(1.0); }\n";

struct SilentCase {
    const char *what;
    std::string vert;
    std::string frag;
    // The line's text (part of it); the status the run ends with.
    std::string line;
    int status;
};

// Each case a pair that drew black (or nothing) with nothing said; the good pair says nothing.
// Three frames are one build: the line comes once; a second run of the same command says it
// again, whatever the driver's cache of compiled shaders kept from the first.
TEST(WrongPicture, EachSilentCaseSaysItsLineOncePerBuildAndOnEveryRun) {
    const TempDir dir;
    const std::string ftransform = "void main(){ gl_Position = ftransform(); }\n";
    const SilentCase cases[] = {
        {"a skybox at the far plane", xywwVert, whiteFrag,
         "the first frame drew nothing of the model: every vertex is outside the clip volume "
         "(gl_Position), every fragment discarded or every face culled, or every depth at the "
         "far plane (as gl_Position = p.xyww gives: --depth lequal draws it)",
         0},
        {"uniforms nothing feeds",
         "uniform vec3 lightPos; uniform float Scale;\n"
         "void main(){ gl_Position = ftransform() * Scale + vec4(lightPos, 0.0); }\n",
         "uniform vec3 viewPos; void main(){ gl_FragColor = vec4(viewPos, 1.0); }\n",
         "uniforms 'lightPos', 'Scale', 'viewPos' are given no value; they read 0 "
         "(--uniform NAME=VALUES gives one)",
         0},
        {"a varying declared and never set",
         "#version 130\nout vec3 n;\nvoid main(){ gl_Position = ftransform(); }\n",
         "#version 130\nin vec3 n;\nvoid main(){ gl_FragColor = vec4(n, 1.0); }\n",
         "fragment input 'n' is written by nothing in " + dir.path + "/case.vert", 0},
        {"a built-in colour never written", ftransform, "void main(){ gl_FragColor = gl_Color; }\n",
         "fragment input 'gl_Color' (from gl_FrontColor) is written by nothing", 0},
        {"a shader that does not compile", ftransform,
         "void main(){\n    gl_FragColor = xyZeroToOne;\n}\n",
         dir.path + "/case.frag:2:17: error: `xyZeroToOne' undeclared\n", 1},
        {"a good pair", ftransform, whiteFrag, "", 0},
    };
    for (const SilentCase &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir.path + "/case.vert", c.vert);
        writeFile(dir.path + "/case.frag", c.frag);
        const std::vector<std::string> args = {"--frames",
                                               "0:2",
                                               "--size",
                                               "32x32",
                                               "--output",
                                               dir.path + "/f%d.png",
                                               "--headless",
                                               dir.path + "/case.vert",
                                               dir.path + "/case.frag"};
        const Outcome first = runBinary(args);
        EXPECT_EQ(first.exitCode, c.status) << first.err;
        if (c.line.empty()) {
            EXPECT_EQ(first.err, "");
            continue;
        }
        EXPECT_EQ(occurrences(first.err, c.line), 1u) << first.err;
        const Outcome second = runBinary(args);
        EXPECT_EQ(second.err, first.err);
    }
}

// --check notes the fragment inputs nothing writes at their declarations, a built-in at the
// file; the check still passes.
TEST(WrongPicture, CheckNotesTheFragmentInputsNothingWrites) {
    const TempDir dir;
    const std::string vert = dir.path + "/n.vert";
    const std::string frag = dir.path + "/n.frag";
    const struct {
        const char *what;
        std::string vert;
        std::string frag;
        std::string note;
    } cases[] = {
        {"a varying declared and never set",
         "#version 130\nout vec3 n;\nvoid main(){ gl_Position = ftransform(); }\n",
         "#version 130\n// the normal\nin vec3 n;\nvoid main(){ gl_FragColor = vec4(n, 1.0); }\n",
         frag + ":3: note: fragment input 'n' is written by nothing in " + vert +
             "; it reads an undefined value\n"},
        {"texture coordinates never written", "void main(){ gl_Position = ftransform(); }\n",
         "void main(){ gl_FragColor = gl_TexCoord[0]; }\n",
         frag + ": note: fragment input 'gl_TexCoord' is written by nothing in " + vert +
             "; it reads an undefined value\n"},
        {"both written",
         "void main(){ gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = "
         "ftransform(); }\n",
         "void main(){ gl_FragColor = gl_TexCoord[0]; }\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(vert, c.vert);
        writeFile(frag, c.frag);
        const Outcome outcome = runBinary({"--check", "--headless", vert, frag});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        if (c.note.empty()) {
            EXPECT_EQ(outcome.err.find("fragment input"), std::string::npos) << outcome.err;
        } else {
            EXPECT_EQ(occurrences(outcome.err, c.note), 1u) << outcome.err;
        }
    }
}

// The compiler's own message and the file that cannot be read, in the plain run too, where
// standard output keeps its "InfoLog:" block as it always has.
TEST(WrongPicture, ThePlainRunSaysTheCompilersMessageAndTheFileItCannotRead) {
    const TempDir dir;
    writeFile(dir.path + "/bad.frag", "void main(){\n    gl_FragColor = xyZeroToOne;\n}\n");
    const struct {
        const char *what;
        std::string frag;
        std::string error;
    } cases[] = {
        {"a shader that does not compile", dir.path + "/bad.frag",
         dir.path + "/bad.frag:2:17: error: `xyZeroToOne' undeclared\n"},
        {"a mistyped path", dir.path + "/phong.frg",
         "shader-viewer: cannot read " + dir.path + "/phong.frg: No such file or directory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Viewer viewer({fixturePath("green.vert"), c.frag});
        ASSERT_TRUE(viewer.waitForWindow());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        viewer.type("Escape");
        EXPECT_EQ(viewer.waitForExitCode(5000), 0);
        EXPECT_EQ(viewer.standardError(), c.error);
        EXPECT_EQ(viewer.standardOutput().rfind("InfoLog:\n", 0), 0u) << viewer.standardOutput();
    }
}

// On screen the checks are those of the files' frames, said once for the build however many
// frames the window draws.
TEST(WrongPicture, TheWindowSaysItOncePerBuild) {
    const TempDir dir;
    writeFile(dir.path + "/sky.vert", xywwVert);
    writeFile(dir.path + "/sky.frag", "uniform float Gain;\nvoid main(){ gl_FragColor = "
                                      "vec4(Gain); }\n");
    Viewer viewer({"--depth", "less", dir.path + "/sky.vert", dir.path + "/sky.frag"});
    ASSERT_TRUE(viewer.waitForWindow());
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    const std::string err = viewer.standardError();
    EXPECT_EQ(occurrences(err, "the first frame drew nothing of the model"), 1u) << err;
    EXPECT_EQ(occurrences(err, "uniform 'Gain' is given no value"), 1u) << err;
    EXPECT_EQ(occurrences(err, "\n"), 2u) << err;
}

// Under --watch each build is checked anew: the save's build says its own line, once.
TEST(WrongPicture, EveryWatchedBuildIsCheckedOnce) {
    const TempDir dir;
    const std::string vert = dir.path + "/w.vert";
    const std::string frag = dir.path + "/w.frag";
    writeFile(vert, "void main(){ gl_Position = ftransform(); }\n");
    writeFile(frag, "uniform float Gain;\nvoid main(){ gl_FragColor = vec4(Gain); }\n");
    Viewer viewer({"--watch", vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writeFile(frag + ".new", "uniform float Gain, Bias;\n"
                             "void main(){ gl_FragColor = vec4(Gain + Bias); }\n");
    ASSERT_EQ(std::rename((frag + ".new").c_str(), frag.c_str()), 0);
    const std::string second = "uniforms 'Gain', 'Bias' are given no value";
    for (int i = 0; i < 100 && viewer.standardError().find(second) == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    const std::string err = viewer.standardError();
    EXPECT_EQ(occurrences(err, "uniform 'Gain' is given no value"), 1u) << err;
    EXPECT_EQ(occurrences(err, second), 1u) << err;
}

// A skybox pair draws under --depth as its engine draws it; the default keeps GL's less.
TEST(WrongPicture, DepthDrawsASkyboxAtTheFarPlane) {
    const TempDir dir;
    writeFile(dir.path + "/sky.vert", xywwVert);
    writeFile(dir.path + "/sky.frag", whiteFrag);
    const struct {
        std::vector<std::string> options;
        int centre;
        bool saysNothingDrawn;
    } cases[] = {
        {{}, 0, true},
        {{"--depth", "less"}, 0, true},
        {{"--depth", "lequal"}, 255, false},
        {{"--depth", "always"}, 255, false},
        {{"--depth", "off"}, 255, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args = {
            "--frame", "0", "--size", "32x32", "--output", dir.path + "/sky.png", "--headless"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.path + "/sky.vert");
        args.push_back(dir.path + "/sky.frag");
        const Outcome outcome = runBinary(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(pixelAt(dir.path + "/sky.png", 0.5, 0.5).g, c.centre);
        EXPECT_EQ(outcome.err.find("drew nothing") != std::string::npos, c.saysNothingDrawn)
            << outcome.err;
    }
}

// --light in eye coordinates, lit as GL lights: the fragment shader takes the light from
// gl_LightSource[0] (a direction when w is 0, a position otherwise) and checks that
// @lightposition agrees with it (blue stays 0).
TEST(WrongPicture, LightPlacesLightZeroAsTheFixedFunctionPipelineDoes) {
    const TempDir dir;
    writeFile(dir.path + "/lit.vert", "varying vec3 n; varying vec3 p;\n"
                                      "void main(){ n = gl_NormalMatrix * gl_Normal;\n"
                                      "  p = vec3(gl_ModelViewMatrix * gl_Vertex);\n"
                                      "  gl_Position = ftransform(); }\n");
    writeFile(dir.path + "/lit.frag",
              "varying vec3 n; varying vec3 p; uniform vec4 L;\n"
              "void main(){ vec4 l = gl_LightSource[0].position;\n"
              "  vec3 toLight = l.w == 0.0 ? l.xyz : l.xyz - p;\n"
              "  float lit = max(dot(normalize(n), normalize(toLight)), 0.0);\n"
              "  gl_FragColor = vec4(0.0, lit, length(L - l), 1.0); }\n");
    enum Side { left, centre, right };
    const struct {
        const char *light;
        Side brightest;
    } cases[] = {
        {"1,0,0,0", right},  {"-1,0,0,0", left}, {"0,0,1,0", centre},
        {"0,0,0,1", centre}, {"4,0,0,1", right}, {"-4,0,0", left},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.light);
        const std::string picture = dir.path + "/lit.png";
        const Outcome outcome =
            runBinary({"--frame", "0", "--size", "64x64", "--output", picture, "--headless",
                       "--mesh", "sphere", "--light", c.light, "--uniform", "L=@lightposition",
                       dir.path + "/lit.vert", dir.path + "/lit.frag"});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        // Within the sphere, which spans the middle two fifths.
        const Rgb at[3] = {pixelAt(picture, 0.34, 0.5), pixelAt(picture, 0.5, 0.5),
                           pixelAt(picture, 0.66, 0.5)};
        for (int side = 0; side < 3; ++side) {
            EXPECT_LE(at[side].b, 1) << "@lightposition differs from gl_LightSource[0]";
            if (side != c.brightest) {
                EXPECT_GT(at[c.brightest].g, at[side].g + 20) << "side " << side;
            }
        }
    }
    // Behind the sphere, a position or a direction lights none of its front.
    for (const char *behind : {"0,0,-1,0", "0,0,-20,1"}) {
        SCOPED_TRACE(behind);
        const std::string picture = dir.path + "/behind.png";
        const Outcome outcome =
            runBinary({"--frame", "0", "--size", "64x64", "--output", picture, "--headless",
                       "--mesh", "sphere", "--light", behind, "--uniform", "L=@lightposition",
                       dir.path + "/lit.vert", dir.path + "/lit.frag"});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(pixelAt(picture, 0.5, 0.5).g, 0);
    }
}

// The camera and the light in the model's own coordinates: the spin undone. At frame 90 the
// teapot has turned a quarter about y, so the eye at (0, 0, 5) is at (-5, 0, 0) in its own.
TEST(WrongPicture, ModelSpaceSourcesUndoTheModelsTurn) {
    const TempDir dir;
    writeFile(dir.path + "/flat.vert", "void main(){ gl_Position = ftransform(); }\n");
    writeFile(dir.path + "/show.frag",
              "uniform vec3 V;\nvoid main(){ gl_FragColor = vec4(V / 10.0 + 0.5, 1.0); }\n");
    const struct {
        const char *source;
        const char *frame;
        std::vector<std::string> options;
        Rgb expected;
    } cases[] = {
        {"@modelcamera", "0", {}, {128, 128, 255}},
        {"@modelcamera", "90", {}, {0, 128, 128}},
        // The orbit's light at frame 0 is (0, 5, 2) in the world, the model unturned.
        {"@modellight", "0", {}, {128, 255, 179}},
        // Held at the eye: with the camera.
        {"@modellight", "90", {"--light", "0,0,0,1"}, {0, 128, 128}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " at frame " + c.frame);
        const std::string picture = dir.path + "/v.png";
        std::vector<std::string> args = {"--frame",    c.frame,     "--size",
                                         "32x32",      "--output",  picture,
                                         "--headless", "--uniform", std::string("V=") + c.source};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.path + "/flat.vert");
        args.push_back(dir.path + "/show.frag");
        const Outcome outcome = runBinary(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const Rgb centre = pixelAt(picture, 0.5, 0.5);
        EXPECT_NEAR(centre.r, c.expected.r, 2);
        EXPECT_NEAR(centre.g, c.expected.g, 2);
        EXPECT_NEAR(centre.b, c.expected.b, 2);
    }
}

TEST(WrongPicture, BadDepthAndLightValuesAreUsageErrors) {
    const struct {
        std::vector<std::string> options;
        std::string problem;
    } cases[] = {
        {{"--depth", "lequals"}, "bad value for --depth: 'lequals' (less, lequal, always or off)"},
        {{"--depth", ""}, "bad value for --depth: '' (less, lequal, always or off)"},
        {{"--light", "1,2"},
         "bad value for --light: '1,2' (X,Y,Z[,W] in eye coordinates, W 1 a position or 0 a "
         "direction, such as 0,0,1,0)"},
        {{"--light", "1,2,3,4,5"},
         "bad value for --light: '1,2,3,4,5' (X,Y,Z[,W] in eye coordinates, W 1 a position or "
         "0 a direction, such as 0,0,1,0)"},
        {{"--light", "1,x,3"},
         "bad value for --light: '1,x,3' (X,Y,Z[,W] in eye coordinates, W 1 a position or 0 a "
         "direction, such as 0,0,1,0)"},
        {{"--light", "0,0,0,0"},
         "bad value for --light: '0,0,0,0' (a direction of length 0 lights nothing)"},
        {{"--light"}, "--light needs a value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args = c.options;
        args.push_back(fixturePath("green.vert"));
        args.push_back(fixturePath("green.frag"));
        if (c.options.size() == 1) {
            // The value missing: the option comes last.
            args = {fixturePath("green.vert"), fixturePath("green.frag"), c.options[0]};
        }
        Viewer viewer(args, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + c.problem + "\n");
    }
}

} // namespace
