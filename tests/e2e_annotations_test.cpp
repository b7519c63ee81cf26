// The ranges and defaults written in a shader's file, on the real binary: the defaults are the
// values in frames and on screen unless an option gives one, --check says a malformed line at
// its line and a clamped default, and the compiler's messages keep the file's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_viewer.h"

namespace {

const std::string vert = fixturePath("green.vert");

// A fragment shader that shows expression (a vec3 of channel values 0 to 255) as its colour.
std::string colourShader(const std::string &declarations, const std::string &expression) {
    return "#version 120\n" + declarations + "\nvoid main() {\n    gl_FragColor = vec4((" +
           expression + ") / 255.0, 1.0);\n}\n";
}

// Each case goes through one whole run: its shader is written out, frame 0 is rendered to a PNG,
// and the centre pixel and standard error are compared with the row.
TEST(Annotations, TheFilesDefaultsAreTheFramesValuesUnlessSomethingElseGivesOne) {
    struct Case {
        const char *what;
        const char *declarations;
        const char *expression;
        // Command-line words put ahead of the shader paths, one element a word, so "--uniform" and
        // "u=17" are two.
        std::vector<std::string> options;
        const char *expected;
        // What standard error says, in part; "" for nothing asked.
        const char *said = "";
    };
    // Small whole numbers are multiplied by 10 to stand clear of rounding: n = 7 shows as 70. The
    // rows whose default is refused add 9, so a uniform left at 0 gives 9,0,0 and not plain black.
    // The malformed #iUniform is also the sole declaration of u, so the shader compiles only if
    // that line still declares it. A default of 300 would fill the red channel even unclamped,
    // which is why that row asks for the note as well.
    const std::vector<Case> cases = {
        {"#pragma parameter",
         "#pragma parameter u \"Red\" 200 0 255 1\nuniform float u;",
         "vec3(u, 0.0, 0.0)",
         {},
         "200,0,0"},
        {"an option wins",
         "#pragma parameter u \"Red\" 200 0 255 1\nuniform float u;",
         "vec3(u, 0.0, 0.0)",
         {"--uniform", "u=17"},
         "17,0,0"},
        {"#pragma parameter of an int",
         "#pragma parameter n \"N\" 3.0 0.0 9.0 1.0\nuniform int n;",
         "vec3(float(n) * 10.0, 0.0, 0.0)",
         {},
         "30,0,0"},
        {"#iUniform vec3", "#iUniform vec3 c = vec3(10, 20, 30)", "c", {}, "10,20,30"},
        {"#iUniform color3, one number for all",
         "#iUniform color3 c = color3(40.0) // grey",
         "c",
         {},
         "40,40,40"},
        {"#iUniform int in a range",
         "#iUniform int n = 7 in {0, 10} step 1",
         "vec3(float(n) * 10.0, 0.0, 0.0)",
         {},
         "70,0,0"},
        {"#iUniform ivec2", "#iUniform ivec2 p = ivec2(5, 6)", "vec3(vec2(p), 0.0)", {}, "5,6,0"},
        {"clamped into its range",
         "#iUniform float u = 300 in {0, 255}",
         "vec3(u, 0.0, 0.0)",
         {},
         "255,0,0",
         ":2: note: the default 300 of 'u' lies outside 0 to 255; it starts at 255"},
        {"a malformed line still declares",
         "#iUniform float u = oops in {0, 1}",
         "vec3(u + 9.0, 0.0, 0.0)",
         {},
         "9,0,0",
         ":2: warning: #iUniform float u needs ="},
        {"a default that does not fit its uniform",
         "#pragma parameter n \"N\" 0.5 0 1 0.1\nuniform int n;",
         "vec3(float(n) + 9.0, 0.0, 0.0)",
         {},
         "9,0,0",
         ":2: the annotated default is ignored: uniform 'n' is an int (whole numbers)"},
    };
    TempDir dir;
    // Every case overwrites the same annotated.frag and frame.png.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string frag = dir.path + "/annotated.frag";
        writeFile(frag, colourShader(c.declarations, c.expression));
        std::vector<std::string> args = {"--frame", "0",        "--size",
                                         "16x16",   "--output", dir.path + "/frame.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), {vert, frag});
        const Outcome rendered = runBinary(args);
        // A failed run ends the whole test here, before its picture is read; the trace names the
        // case.
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        EXPECT_EQ(rgbText(centreOf(dir.path + "/frame.png")), c.expected) << rendered.err;
        // Searching for "" finds it at position 0, so a row without a message passes whatever
        // standard error holds.
        EXPECT_NE(rendered.err.find(c.said), std::string::npos) << rendered.err;
    }
}

TEST(Annotations, FragmentOnlyModeAndAWindowTakeTheDefaultsAndThePlainRunReadsTheFilesAsTheyAre) {
    TempDir dir;
    const std::string frag = dir.path + "/effect.frag";
    writeFile(frag, colourShader("#pragma parameter r \"Red\" 100 0 255 1\nuniform float r;\n"
                                 "#iUniform color3 gb = color3(0, 150, 50)",
                                 "vec3(r, gb.g, gb.b)"));
    const std::string png = dir.path + "/effect.png";
    const Outcome rendered = runBinary({"--frame", "0", "--size", "16x16", "--output", png, frag});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_EQ(rgbText(centreOf(png)), "100,150,50");

    // A window's run with the pair: the teapot in the shader's colour.
    const auto annotatedColour = [](const Image &image) {
        const Rgb centre = image.at(image.width / 2, image.height / 2);
        return centre.r == 100 && centre.g == 150 && centre.b == 50;
    };
    {
        // The inner block destroys this viewer before the next one is started.
        Viewer viewer({"--size", "400x400", vert, frag});
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_TRUE(viewer.waitForPicture(annotatedColour)) << viewer.standardError();
    }

    // The plain two-path run builds the files as they are: the pragma is the compiler's, which
    // ignores it, so r reads 0.
    const std::string pragmaOnly = dir.path + "/pragma.frag";
    // No #iUniform here: it is no GLSL directive, and this run hands the file to the compiler
    // unchanged. The constant 150 and 50 tell a drawn teapot with r at 0 from an empty background.
    writeFile(pragmaOnly,
              colourShader("#pragma parameter r \"Red\" 100 0 255 1\nuniform float r;\n",
                           "vec3(r, 150.0, 50.0)"));
    // Two paths and no option is what makes this the plain run; the window above, given --size,
    // takes the defaults.
    Viewer viewer({vert, pragmaOnly});
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        const Rgb centre = image.at(image.width / 2, image.height / 2);
        return centre.r == 0 && centre.g == 150 && centre.b == 50;
    })) << viewer.standardError();
}

TEST(Annotations, CheckWarnsOfEachMalformedLineAtItsLineAndTheCompilerKeepsTheFilesLines) {
    TempDir dir;
    const std::string frag = dir.path + "/lines.frag";
    // Three annotations, one fault each: gain's default is above its range, level has two numbers
    // where four are needed, and tint has two components for a vec3. The last two stay declared,
    // so main still compiles.
    writeFile(frag, "#version 120\n"
                    "#iUniform float gain = 2.0 in {0.0, 1.0}\n"
                    "#pragma parameter level \"Level\" 0.5 0.0\n"
                    "uniform float level;\n"
                    "#iUniform vec3 tint = vec3(1.0, 0.5)\n"
                    "void main() {\n"
                    "    gl_FragColor = vec4(tint * gain * level, 1.0);\n"
                    "}\n");
    const Outcome checked = runBinary({"--check", vert, frag});
    EXPECT_EQ(checked.exitCode, 0) << "warnings and notes do not change the status";
    // The whole text is compared, so order counts and one extra line fails the test. Messages
    // about the annotations come first, in line order, then the notes on uniforms left without a
    // value. gain gets no such note because it starts at the clamped 1.
    EXPECT_EQ(checked.err,
              frag + ":2: note: the default 2 of 'gain' lies outside 0 to 1; it starts at 1\n" +
                  frag +
                  ":3: warning: #pragma parameter level takes a default, a least and a greatest "
                  "value and a step after its label, given 2; the line is ignored\n" +
                  frag +
                  ":5: warning: #iUniform vec3 tint needs = and a value of 3 numbers; the line "
                  "is ignored\n" +
                  frag + ":4: note: uniform 'level' is given no value; it reads 0\n" + frag +
                  ":5: note: uniform 'tint' is given no value; it reads 0\n");

    // A mistake after the annotations is said at the file's own line.
    writeFile(frag, "#version 120\n"
                    "#iUniform float gain = 0.5 in {0.0, 1.0}\n"
                    "#iUniform color3 tint = color3(1.0)\n"
                    "void main() {\n"
                    "    gl_FragColor = vec4(tint * gain, 1.0) oops;\n"
                    "}\n");
    const Outcome broken = runBinary({"--check", vert, frag});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.err.rfind(frag + ":5:", 0), 0U) << broken.err;
}

} // namespace
