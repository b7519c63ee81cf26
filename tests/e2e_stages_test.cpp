// Stages beyond the pair on the real binary: --stage's usage errors, a geometry stage's and a
// tessellation stage's pictures read back, each stage's messages at its own file and line, and
// a driver too old for a stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_viewer.h"

namespace {

std::string stageFixture(const std::string &name) {
    return fixturePath("stages/" + name);
}

// The lit pixels of one half of the picture, as a mask.
std::vector<bool> litHalf(const Image &image, bool right) {
    std::vector<bool> lit;
    const int half = image.width / 2;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < half; ++x) {
            lit.push_back(!isBlack(image.at(x + (right ? half : 0), y)));
        }
    }
    return lit;
}

// A driver without tessellation (Mesa's softpipe offers OpenGL 3.3) says so in one line: what
// a test of tessellation's pictures skips on, the line itself tested below.
bool saysNoTessellation(const std::string &err) {
    return err.find("stage needs OpenGL 4.0; this driver offers") != std::string::npos;
}

// --check without a display (EGL) on Linux; a Windows program has no X display to be without,
// and checks in wine's window.
std::vector<std::string> checkEnvironment() {
    return testingWindowsBuild() ? std::vector<std::string>{} : std::vector<std::string>{"DISPLAY"};
}

int countOf(const std::vector<bool> &mask) {
    int count = 0;
    for (const bool lit : mask) {
        count += lit ? 1 : 0;
    }
    return count;
}

TEST(Stages, UsageErrorsNameTheFileWithoutADisplay) {
    const std::string vert = stageFixture("quad.vert");
    const std::string frag = stageFixture("flat.frag");
    const std::string endings = "(.vert .vs .vsh .glslv .tesc .tcs .tese .tes .geom .gs .gsh "
                                ".glslg .frag .fs .fsh .glslf)";
    const std::string kinds = "vertex, tesscontrol, tessevaluation, geometry, fragment";
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{"--stage", "spike.txt", vert, frag},
         "--stage spike.txt: its ending names no stage " + endings +
             "; give the stage as --stage KIND=spike.txt, KIND one of " + kinds},
        // A word before '=' that is no kind's is part of the file's name.
        {{"--stage", "hull=a.comp", vert, frag},
         "--stage hull=a.comp: its ending names no stage " + endings +
             "; give the stage as --stage KIND=hull=a.comp, KIND one of " + kinds},
        {{"--stage", "geometry=", vert, frag},
         "bad value for --stage: 'geometry=' (a file name after the =)"},
        {{"--stage", "a.geom", "--stage", "geom=b.txt", vert, frag},
         "--stage geom=b.txt: two files for the geometry stage ('a.geom' and 'b.txt')"},
        {{"--stage", "other.vs", vert, frag},
         "--stage other.vs: two files for the vertex stage ('" + vert + "' and 'other.vs')"},
        {{"--stage", "fragment=x.glsl", vert, frag},
         "--stage fragment=x.glsl: two files for the fragment stage ('" + frag + "' and 'x.glsl')"},
        {{"--stage", "a.tesc", vert, frag},
         "--stage a.tesc: a tessellation control stage goes with a tessellation evaluation "
         "stage (--stage FILE.tese)"},
        {{"--stage", "a.geom", frag},
         "--stage a.geom: further stages go with a vertex and a fragment shader; with one file "
         "the viewer draws the full-window rectangle with its own vertex shader"},
        {{"--check", vert, frag, "spike.geom"},
         "extra shader path 'spike.geom': a run takes a vertex and a fragment shader, or a "
         "fragment shader alone; give other stages with --stage FILE"},
        {{"--patch-vertices", "4", "--stage", "a.geom", vert, frag},
         "--patch-vertices goes with a tessellation stage (--stage FILE.tese)"},
        {{"--patch-vertices", "33", "--stage", "a.tese", vert, frag},
         "bad value for --patch-vertices: '33' (the vertices of a patch, 1 to 32)"},
        {{"--tess-levels", "0.5", "--stage", "a.tese", vert, frag},
         "bad value for --tess-levels: '0.5' (OUTER[,INNER], each from 1 to 64, such as 8,8)"},
        {{"--tess-levels", "8,8,8", "--stage", "a.tese", vert, frag},
         "bad value for --tess-levels: '8,8,8' (OUTER[,INNER], each from 1 to 64, such as 8,8)"},
        {{"--tess-levels", "8", vert, frag},
         "--tess-levels goes with a tessellation evaluation stage (--stage FILE.tese)"},
        {{"--tess-levels", "8", "--stage", "a.tesc", "--stage", "a.tese", vert, frag},
         "--tess-levels goes with a pair without a tessellation control stage, whose levels "
         "are the control stage's own"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome outcome = runBinary(c.args, {"DISPLAY"}, 10000);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.err, usageLine() + "shader-viewer: " + c.problem + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

// left.vert squeezes what is drawn into the picture's left half; twin.geom emits each triangle
// again half the picture to the right: the right half is then the left half, pixel for pixel,
// for the teapot, a model, a shape and the quad alike.
TEST(Stages, AGeometryStageThatDuplicatesEachTriangleDrawsEveryModelTwice) {
    const std::string vert = stageFixture("left.vert");
    const std::string frag = stageFixture("flat.frag");
    const std::vector<std::vector<std::string>> models = {
        {}, {"--mesh", "torus"}, {"--mesh", "quad"}, {"--mesh", examplePath("vase.obj")}};
    for (const std::vector<std::string> &model : models) {
        SCOPED_TRACE(testing::PrintToString(model));
        std::vector<std::string> options = model;
        options.insert(options.end(), {"--size", "96x64"});
        const Rendered alone = renderFrame(options, vert, frag, 3);
        options.insert(options.end(), {"--stage", stageFixture("twin.geom")});
        const Rendered twice = renderFrame(options, vert, frag, 3);
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        ASSERT_EQ(twice.exitCode, 0) << twice.err;
        EXPECT_EQ(twice.err, "");
        const std::vector<bool> left = litHalf(alone.image, false);
        EXPECT_GT(countOf(left), 100);
        EXPECT_EQ(countOf(litHalf(alone.image, true)), 0) << "without the stage, one copy";
        EXPECT_EQ(litHalf(twice.image, false), left);
        EXPECT_EQ(litHalf(twice.image, true), left) << "the copy, moved half the picture";
    }
}

// dome.tese bends the quad's top edge up in the middle: only vertices the split makes can
// follow the bend, so the middle above the corners' edge is drawn only when the quad is split.
TEST(Stages, ATessellationStageSplitsTheQuadByItsLevels) {
    const std::string vert = stageFixture("quad.vert");
    const std::string frag = stageFixture("flat.frag");
    const std::vector<std::string> dome = {"--mesh", "quad",    "--size",
                                           "64x64",  "--stage", stageFixture("dome.tese")};
    struct Case {
        std::vector<std::string> more;
        bool split;
    };
    const Case cases[] = {
        {{}, false},
        {{"--tess-levels", "32"}, true},
        {{"--stage", stageFixture("fine.tesc")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.more));
        std::vector<std::string> options = dome;
        options.insert(options.end(), c.more.begin(), c.more.end());
        const Rendered frame = renderFrame(options, vert, frag);
        if (saysNoTessellation(frame.err)) {
            GTEST_SKIP() << frame.err;
        }
        ASSERT_EQ(frame.exitCode, 0) << frame.err;
        // The middle, always; 0.58 up the middle, under the dome's top (0.8) but above the
        // corners' edge (0.3); and near the side, where the dome is at 0.38.
        EXPECT_TRUE(isGreenish(frame.image.at(32, 32)));
        EXPECT_EQ(isGreenish(frame.image.at(32, 13)), c.split);
        EXPECT_EQ(isGreenish(frame.image.at(2, 21)), c.split);
    }
}

// The teapot is drawn as patches of its own triangles: a stage that gives each as it is draws
// the teapot GLUT draws.
TEST(Stages, TheTeapotDrawnAsPatchesIsTheTeapotGlutDraws) {
    const std::string vert = fixturePath("green.vert");
    const std::string frag = fixturePath("green.frag");
    const Rendered glut = renderFrame({"--size", "128x128"}, vert, frag, 7);
    const Rendered patches =
        renderFrame({"--size", "128x128", "--stage", stageFixture("through.tese")}, vert, frag, 7);
    ASSERT_EQ(glut.exitCode, 0) << glut.err;
    if (saysNoTessellation(patches.err)) {
        GTEST_SKIP() << patches.err;
    }
    ASSERT_EQ(patches.exitCode, 0) << patches.err;
    EXPECT_GT(countLit(glut.image), 1000);
    EXPECT_EQ(differingBeyondRounding(glut.image, patches.image), 0);
}

// A stage's text with one error at a known line of its file, in a folder of its own.
struct Broken {
    TempDir dir;
    std::string path;
};

// Every stage at once (vertex, both tessellation stages, geometry, fragment) checks clean;
// an error put in one of them is named at its own file and line, and only there. #include,
// --define, a byte-order mark and CRLF line ends apply to each stage as to the pair.
TEST(Stages, AnErrorInEachStagesFilePointsAtItsOwnLine) {
    const std::string vert = stageFixture("quad.vert");
    const std::string frag = stageFixture("flat.frag");
    const std::vector<std::string> all = {"tesc=" + stageFixture("fine.tesc"),
                                          "tese=" + stageFixture("through.tese"),
                                          "geom=" + stageFixture("twin.geom")};
    const auto check = [&](const std::vector<std::string> &stages,
                           const std::vector<std::string> &more) {
        std::vector<std::string> args = {"--check"};
        for (const std::string &stage : stages) {
            args.insert(args.end(), {"--stage", stage});
        }
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {vert, frag});
        return runBinary(args, checkEnvironment(), 30000);
    };
    const Outcome clean = check(all, {});
    if (saysNoTessellation(clean.err)) {
        GTEST_SKIP() << clean.err;
    }
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.err, "");

    struct Case {
        const char *name;
        std::size_t stage; // which of all it replaces
        std::string file;  // as a file's name, its ending the stage's
        std::string text;
        std::vector<std::string> more;
        std::string expected; // where the message points: FILE:LINE: after the folder
        std::string include = {};
    };
    const std::string geometryHead = "#version 150\nlayout(triangles) in;\n"
                                     "layout(triangle_strip, max_vertices = 3) out;\n";
    const Case cases[] = {
        {"control",
         0,
         "c.tesc",
         "#version 400\nlayout(vertices = 3) out;\nvoid main() {\n  gl_TessLevelOuter[0] = "
         "nothing;\n}\n",
         {},
         "c.tesc:4:"},
        {"evaluation",
         1,
         "e.tese",
         "#version 400\nlayout(triangles) in;\n\nvoid main() { gl_Position = vec4(missing); }\n",
         {},
         "e.tese:4:"},
        {"geometry",
         2,
         "g.geom",
         geometryHead + "void main() {\n  EmitVertex()\n}\n",
         {},
         "g.geom:6:"},
        {"geometry with CRLF and a byte-order mark",
         2,
         "g.geom",
         "\xEF\xBB\xBF#version 150\r\nlayout(triangles) in;\r\nlayout(triangle_strip, "
         "max_vertices = 3) out;\r\nvoid main() {\r\n  EmitVertex()\r\n}\r\n",
         {},
         "g.geom:6:"},
        {"geometry reading a --define",
         2,
         "g.geom",
         geometryHead + "void main() {\n  gl_Position = vec4(SCALE);\n  EmitVertex();\n}\n",
         {"--define", "SCALE=1.0 +"},
         "g.geom:5:"},
        {"geometry including a file",
         2,
         "g.geom",
         geometryHead + "#include \"part.glsl\"\nvoid main() { EmitVertex(); }\n",
         {},
         "part.glsl:2:",
         "// A part of the geometry stage.\nfloat broken = ;\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        writeFile(dir.path + "/" + c.file, c.text);
        if (!c.include.empty()) {
            writeFile(dir.path + "/part.glsl", c.include);
        }
        std::vector<std::string> stages = all;
        stages[c.stage] = dir.path + "/" + c.file;
        const Outcome outcome = check(stages, c.more);
        EXPECT_EQ(outcome.exitCode, 1) << outcome.err;
        EXPECT_EQ(outcome.err.rfind(dir.path + "/" + c.expected, 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(": error: "), std::string::npos) << outcome.err;
        // The link's messages name every file, without a line; none of the others has one.
        for (const std::string &other : {vert, frag, stageFixture("fine.tesc"),
                                         stageFixture("through.tese"), stageFixture("twin.geom")}) {
            for (const char digit : std::string("0123456789")) {
                EXPECT_EQ(outcome.err.find(other + ":" + digit), std::string::npos)
                    << "no message at a line of " << other << ": " << outcome.err;
            }
        }
    }
}

// --check's notes of the uniforms find their declarations in every stage: one the compiler
// removed and one given no value, both declared in the geometry file alone.
TEST(Stages, CheckNotesPointAtTheDeclarationInTheGeometryFile) {
    const TempDir dir;
    const std::string geom = dir.path + "/lift.geom";
    writeFile(geom, "#version 150\n"
                    "layout(triangles) in;\n"
                    "layout(triangle_strip, max_vertices = 3) out;\n"
                    "uniform float unused;\n"
                    "uniform float lift;\n"
                    "void main() {\n"
                    "    for (int i = 0; i < 3; ++i) {\n"
                    "        gl_Position = gl_in[i].gl_Position + vec4(0.0, lift, 0.0, 0.0);\n"
                    "        EmitVertex();\n"
                    "    }\n"
                    "}\n");
    const Outcome outcome = runBinary({"--check", "--uniform", "unused=1", "--stage", geom,
                                       stageFixture("left.vert"), stageFixture("flat.frag")},
                                      checkEnvironment(), 30000);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.err.find(geom + ":4: note: uniform 'unused' is unused and the compiler "
                                      "removed it: --uniform unused=1 sets nothing"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find(geom + ":5: note: uniform 'lift' is given no value; it reads 0"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
}

// Below the version a stage needs, one line says so, naming the file, and the status is 1; so
// does a geometry file that asks for the extension Mesa does not offer.
TEST(Stages, ADriverWithoutTheStageSaysSoInOneLine) {
    struct Case {
        std::vector<std::string> env;
        std::string stage;
        std::string line;
    };
    const std::string tese = stageFixture("through.tese");
    const std::string geom = stageFixture("twin.geom");
    const std::string old = stageFixture("old.geom");
    const Case cases[] = {
        {{"MESA_GL_VERSION_OVERRIDE=3.3COMPAT"},
         tese,
         tese + ": a tessellation evaluation stage needs OpenGL 4.0; this driver offers OpenGL "
                "3.3"},
        {{"MESA_GL_VERSION_OVERRIDE=3.1"},
         geom,
         geom + ": a geometry stage needs OpenGL 3.2; this driver offers OpenGL 3.1"},
        {{},
         old,
         old + ": asks for GL_EXT_geometry_shader4, which this driver does not offer; GLSL "
               "1.50's geometry stage is the way out (#version 150, layout(triangles) in, "
               "gl_in[i].gl_Position for gl_PositionIn[i])"},
    };
    const TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage);
        for (const char *mode : {"--check", "--frame"}) {
            std::vector<std::string> args = {mode};
            if (std::string(mode) == "--frame") {
                args.insert(args.end(), {"0", "--output", dir.path + "/never.png"});
            }
            args.insert(args.end(),
                        {"--stage", c.stage, fixturePath("green.vert"), fixturePath("green.frag")});
            const Outcome outcome = runBinary(args, c.env, 30000);
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(outcome.err.rfind("shader-viewer: " + c.line, 0), 0u) << outcome.err;
            EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line";
        }
    }
}

} // namespace
