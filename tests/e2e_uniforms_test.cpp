// The program's own uniforms on the real binary: every type family reaching the shader,
// matrices column by column, arrays and their elements, the live values frame by frame, every
// kind of error once, the uniforms file under --watch, --check's notes and --define.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

// Runs the viewer as a separate process on small shaders that turn a uniform's value into a pixel
// colour, then compares that colour, the exit status and the text on standard error with what is
// expected. The batch tests go through runBinary and read the PNG files it wrote. The on-screen
// and --watch tests drive a live Viewer instead: wait for its window, move the pointer or rewrite
// a file, wait for the picture that must follow, then send Escape and collect the exit code. The
// tests share no changing state, but cases within a test often overwrite the same files, so a
// case's pictures must be read before the next case runs.
const std::string vert = fixturePath("green.vert");

// A fragment shader that shows expression (a vec3 of channel values 0 to 255) as its colour.
std::string colourShader(const std::string &declarations, const std::string &expression) {
    // Dividing by 255 makes a channel value survive the trip through an 8-bit picture: 200 becomes
    // 200 / 255 and is stored as 200 again. The brackets around the expression matter, since a sum
    // such as light.colour + light.k must be divided as a whole.
    return "#version 120\n" + declarations + "\nvoid main() {\n    gl_FragColor = vec4((" +
           expression + ") / 255.0, 1.0);\n}\n";
}

// One uniform declaration with the values to give it. The settings are in NAME=VALUES form, used
// as they are for --uniform and rewritten as lines for the uniforms file; expected is the centre
// pixel as rgbText writes it, "r,g,b".
struct FamilyCase {
    const char *what;
    const char *declaration;
    const char *expression;
    std::vector<std::string> settings;
    const char *expected;
};

// Renders each case twice, with the values given by option and then by file, and holds both
// pictures to the same expected colour, so the two ways of giving a value cannot drift apart.
TEST(Uniforms, EachTypeFamilyReachesTheShaderFromTheOptionAndFromAFile) {
    // The matrix cases read elements that tell the two storage orders apart. For the mat2, 1,2,3,4
    // fills column 0 with 1,2 and column 1 with 3,4, so u[0][1], u[1][0], u[1][1] show 2,3,4;
    // filled by rows they would show 3,2,4. The array cases sum u[2] and u[3] to fit four elements
    // into three channels, and elements given nothing count as 0.
    const std::vector<FamilyCase> cases = {
        {"float", "uniform float u;", "vec3(u, 0.0, 0.0)", {"u=200"}, "200,0,0"},
        {"vec2", "uniform vec2 u;", "vec3(u, 0.0)", {"u=10,20"}, "10,20,0"},
        {"vec3", "uniform vec3 u;", "u", {"u=1, 2, 3"}, "1,2,3"},
        {"vec4", "uniform vec4 u;", "vec3(u.x + u.w, u.y, u.z)", {"u=1,2,3,4"}, "5,2,3"},
        {"int", "uniform int u;", "vec3(float(u + 100), 0.0, 0.0)", {"u=-7"}, "93,0,0"},
        {"ivec2", "uniform ivec2 u;", "vec3(vec2(u), 0.0)", {"u=40,41"}, "40,41,0"},
        {"ivec3", "uniform ivec3 u;", "vec3(u)", {"u=4,5,6"}, "4,5,6"},
        {"ivec4", "uniform ivec4 u;", "vec3(u.xyz) + float(u.w)", {"u=1,2,3,10"}, "11,12,13"},
        {"bool", "uniform bool u;", "vec3(u ? 255.0 : 7.0, 0.0, 0.0)", {"u=true"}, "255,0,0"},
        {"bvec2",
         "uniform bvec2 u;",
         "vec3(u.x ? 9.0 : 1.0, u.y ? 9.0 : 1.0, 0.0)",
         {"u=false,1"},
         "1,9,0"},
        {"bvec3", "uniform bvec3 u;", "vec3(u) * 100.0", {"u=1,0,true"}, "100,0,100"},
        {"bvec4",
         "uniform bvec4 u;",
         "vec3(u.xyz) * 50.0 + (u.w ? 1.0 : 0.0)",
         {"u=0,1,0,1"},
         "1,51,1"},
        // Column by column: u[column][row].
        {"mat2", "uniform mat2 u;", "vec3(u[0][1], u[1][0], u[1][1])", {"u=1,2,3,4"}, "2,3,4"},
        {"mat3",
         "uniform mat3 u;",
         "vec3(u[0][2], u[1][0], u[2][1])",
         {"u=1,2,3,4,5,6,7,8,9"},
         "3,4,8"},
        {"mat4",
         "uniform mat4 u;",
         "vec3(u[3][0], u[0][3], u[2][1])",
         {"u=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"},
         "13,4,10"},
        {"array from element 0",
         "uniform float u[4];",
         "vec3(u[0], u[1], u[2] + u[3])",
         {"u=1,2,3"},
         "1,2,3"},
        {"one element",
         "uniform float u[4];",
         "vec3(u[0], u[1], u[2] + u[3])",
         {"u[3]=9"},
         "0,0,9"},
        {"vec2 array",
         "uniform vec2 u[2];",
         "vec3(u[0].y, u[1].x, u[1].y)",
         {"u=1,2,3,4"},
         "2,3,4"},
        {"struct member",
         "struct Light { vec3 colour; float k; };\nuniform Light light;",
         "light.colour + light.k",
         {"light.colour=5,6,7", "light.k=100"},
         "105,106,107"},
        {"a later one wins", "uniform float u;", "vec3(u, 0.0, 0.0)", {"u=1", "u=2"}, "2,0,0"},
    };
    TempDir dir;
    for (const FamilyCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string frag = dir.path + "/family.frag";
        writeFile(frag, colourShader(c.declaration, c.expression));
        // The two shader paths are added after the loop below, because the number of --uniform
        // pairs differs from case to case.
        std::vector<std::string> args = {"--frame", "0",        "--size",
                                         "64x64",   "--output", dir.path + "/option.png"};
        std::string file;
        for (const std::string &setting : c.settings) {
            args.push_back("--uniform");
            args.push_back(setting);
            // Splits at the first '=' and puts spaces around it, so "u=10,20" becomes "u = 10,20
            // # vec2". The file thus also tests the spaces and a comment after a value. Settings
            // keep their order, which the case with two values for u depends on: the second line
            // must win there too.
            file += setting.substr(0, setting.find('=')) + " = " +
                    setting.substr(setting.find('=') + 1) + "  # " + c.what + "\n";
        }
        args.push_back(vert);
        args.push_back(frag);
        const Outcome byOption = runBinary(args);
        ASSERT_EQ(byOption.exitCode, 0) << byOption.err;
        // An empty standard error is part of the result: a value that arrives correctly but brings
        // a warning with it still fails.
        EXPECT_EQ(byOption.err, "");
        EXPECT_EQ(rgbText(centreOf(dir.path + "/option.png")), c.expected);

        // The blank line and the comment line at the top have to be skipped without being taken
        // for settings.
        writeFile(dir.path + "/values.uniforms", "\n# the same from a file\n" + file);
        const Outcome byFile =
            runBinary({"--frame", "0", "--size", "64x64", "--output", dir.path + "/file.png",
                       "--uniforms", dir.path + "/values.uniforms", vert, frag});
        ASSERT_EQ(byFile.exitCode, 0) << byFile.err;
        EXPECT_EQ(byFile.err, "");
        EXPECT_EQ(rgbText(centreOf(dir.path + "/file.png")), c.expected);
    }
}

// Puts several live sources into one colour, so a single picture per frame shows whether they all
// moved on to the same frame.
TEST(Uniforms, LiveValuesTakeTheirExactValuesFrameByFrame) {
    TempDir dir;
    const std::string frag = dir.path + "/live.frag";
    // seconds * 100, the frame counter, the picture's width and height / 2, the pointer.
    writeFile(frag, colourShader("uniform float s;\nuniform float f;\nuniform vec2 res;\n"
                                 "uniform vec2 m;\nuniform float time;",
                                 "vec3(s * 100.0 + m.x, f + m.y + time, res.x + res.y / 2.0)"));
    // With 20 frames a second, frame 3 is 0.15 seconds in, so red is 15. Green is 3 from @frame
    // plus 3 from the viewer's own time, and blue is 40 + 30 / 2 = 55. The pointer adds 0 to red
    // and green, as a run that writes files has none to follow.
    const Outcome live =
        runBinary({"--frames", "3:5", "--fps", "20", "--size", "40x30", "--output",
                   dir.path + "/live-%d.png", "--uniform", "s=@seconds", "--uniform", "f=@frame",
                   "--uniform", "res=@resolution", "--uniform", "m=@mouse", vert, frag});
    ASSERT_EQ(live.exitCode, 0) << live.err;
    EXPECT_EQ(live.err, "");
    for (int frame = 3; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        // @seconds = frame / 20; the viewer's own time adds the frame number once more.
        const Rgb c = centreOf(dir.path + "/live-" + std::to_string(frame) + ".png");
        // Seconds times 100 at 20 frames a second is frame / 20 * 100, that is frame * 5: 15, 20
        // and 25.
        EXPECT_EQ(c.r, frame * 5);
        EXPECT_EQ(c.g, 2 * frame);
        EXPECT_EQ(c.b, 40 + 15);
    }

    // time=@seconds: the viewer's own uniform counts seconds instead of frames.
    const Outcome seconds =
        runBinary({"--frames", "10:11", "--fps", "0.5", "--size", "40x30", "--output",
                   dir.path + "/time-%d.png", "--uniform", "time=@seconds", vert, frag});
    ASSERT_EQ(seconds.exitCode, 0) << seconds.err;
    // At half a frame a second, frame 10 falls at 10 / 0.5 = 20 seconds and frame 11 at 22. The
    // shader's other uniforms are given nothing here and read 0, so green is time alone.
    EXPECT_EQ(centreOf(dir.path + "/time-10.png").g, 20);
    EXPECT_EQ(centreOf(dir.path + "/time-11.png").g, 22);

    // A number for time holds on every frame: the frame counter no longer reaches it.
    const Outcome fixed =
        runBinary({"--frames", "3:4", "--size", "40x30", "--output", dir.path + "/fixed-%d.png",
                   "--uniform", "time=7", vert, frag});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    EXPECT_EQ(centreOf(dir.path + "/fixed-3.png").g, 7);
    EXPECT_EQ(centreOf(dir.path + "/fixed-4.png").g, 7);

    // @date: the run's start, the same for every frame.
    const std::string dateFrag = dir.path + "/date.frag";
    // Taking 2000 off the year brings it into the range of one channel: 2031 would show as 31.
    // Month and day fit as they are.
    writeFile(dateFrag, colourShader("uniform vec4 d;", "vec3(d.x - 2000.0, d.y, d.z)"));
    // The clock is read on both sides of the run, because the viewer takes its date at some moment
    // in between. If midnight passes meanwhile, the two readings give different days and either is
    // accepted below.
    const std::time_t before = std::time(nullptr);
    const Outcome date =
        runBinary({"--frames", "0:1", "--size", "40x30", "--output", dir.path + "/date-%d.png",
                   "--uniform", "d=@date", vert, dateFrag});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(date.exitCode, 0) << date.err;
    std::vector<std::string> days;
    for (const std::time_t t : {before, after}) {
        std::tm local{};
        localtime_r(&t, &local);
        // Builds the text the picture should give. tm_year counts from 1900 and tm_mon from 0, so
        // both are shifted to the calendar year and to months 1 to 12 before the year loses its
        // 2000. The date is the local one, not UTC.
        days.push_back(std::to_string(local.tm_year + 1900 - 2000) + "," +
                       std::to_string(local.tm_mon + 1) + "," + std::to_string(local.tm_mday));
    }
    for (const char *name : {"/date-0.png", "/date-1.png"}) {
        const std::string shown = rgbText(centreOf(dir.path + name));
        EXPECT_TRUE(shown == days[0] || shown == days[1]) << shown << " " << days[0];
    }
}

TEST(Uniforms, OnScreenTheMouseIsThePointersLastPositionFromTheBottomLeft) {
    TempDir dir;
    const std::string frag = dir.path + "/mouse.frag";
    // The pointer's y can reach 499 in this window, too much for one channel, so 200 is taken off;
    // the positions used below leave 149 and 239. The constant 200 in blue tells a drawn frame
    // from a black window.
    writeFile(frag, colourShader("uniform vec2 m;", "vec3(m.x, m.y - 200.0, 200.0)"));
    Viewer viewer({"--uniform", "m=@mouse", vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    // Builds a test for waitForPicture that wants an exact colour at the middle pixel. The inner
    // lambda copies r, g and b, since it is called after centreIs has returned.
    const auto centreIs = [](int r, int g, int b) {
        return [=](const Image &image) {
            const Rgb c = image.at(250, 250);
            return c.r == r && c.g == g && c.b == b;
        };
    };
    // wine tells a window that opens under the pointer where the pointer is.
    if (!testingWindowsBuild()) {
        // With the pointer at 0,0 green is 0 - 200, which the frame buffer clamps to 0.
        EXPECT_TRUE(viewer.waitForPicture(centreIs(0, 0, 200))) << "0,0 until the pointer moves";
    }
    // 100 from the left, 150 from the top: 349 from the bottom, as gl_FragCoord counts.
    movePointer(viewer.display, viewer.window, 100, 150);
    EXPECT_TRUE(viewer.waitForPicture(centreIs(100, 149, 200)));
    movePointer(viewer.display, viewer.window, 30, 60);
    // 60 from the top is 499 - 60 = 439 from the bottom, less 200 gives 239.
    EXPECT_TRUE(viewer.waitForPicture(centreIs(30, 239, 200)));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
    EXPECT_EQ(viewer.standardError(), "");
}

// A vec4 @mouse: xy follow the pointer while the button is held, zw hold where the press
// began; z turns negative on the release and w after the press's first frame.
TEST(Uniforms, OnScreenAVec4MouseHasTheClickState) {
    TempDir dir;
    const std::string frag = dir.path + "/click.frag";
    // Packs four components into three channels. Halving x and y keeps positions up to 499 within
    // 255. Blue takes a quarter of the size of z and adds 128 while z is positive and 64 while w
    // is negative, so the two signs can be read from one number: with z at 100, blue is 25 + 128 +
    // 64 = 217 while the button is held and 25 + 64 = 89 after the release.
    writeFile(frag, colourShader("uniform vec4 m;", "vec3(m.x / 2.0, m.y / 2.0, abs(m.z) / 4.0 + "
                                                    "(m.z > 0.0 ? 128.0 : 0.0) + "
                                                    "(m.w < 0.0 ? 64.0 : 0.0))"));
    Viewer viewer({"--uniform", "m=@mouse", vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    const auto centreIs = [](int r, int g, int b) {
        return [=](const Image &image) {
            const Rgb c = image.at(250, 250);
            return c.r == r && c.g == g && c.b == b;
        };
    };
    // Moves the pointer with no button down. All four components must stay 0, so neither sign
    // bonus applies and the pixel is black.
    movePointer(viewer.display, viewer.window, 60, 20);
    EXPECT_TRUE(viewer.waitForPicture(centreIs(0, 0, 0))) << "nothing until a press";
    // Pressed at 100 from the left, 151 from the top: 348 from the bottom.
    movePointer(viewer.display, viewer.window, 100, 151);
    // The press comes after the move, so it starts at 100, 348. The row 151 was chosen on an even
    // height: 348 / 2 is exactly 174, where 349 would end in a half and leave the rounding open.
    // The one frame on which w is still positive may pass unseen; the wait is for the frames after
    // it.
    pressFirstButton(viewer.display, true);
    EXPECT_TRUE(viewer.waitForPicture(centreIs(50, 174, 25 + 128 + 64)));
    // While dragging, red follows to 200 / 2 = 100, but blue keeps the 25 that stands for the
    // press position 100.
    movePointer(viewer.display, viewer.window, 200, 151);
    EXPECT_TRUE(viewer.waitForPicture(centreIs(100, 174, 25 + 128 + 64))) << "dragged";
    pressFirstButton(viewer.display, false);
    EXPECT_TRUE(viewer.waitForPicture(centreIs(100, 174, 25 + 64))) << "released";
    movePointer(viewer.display, viewer.window, 300, 40);
    // The expected picture is already on screen, so the wait below could succeed on a frame drawn
    // before the move arrived. The pause gives a wrong picture time to show: following the pointer
    // would turn red to 150.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(viewer.waitForPicture(centreIs(100, 174, 25 + 64))) << "kept after the release";
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
    EXPECT_EQ(viewer.standardError(), "");
}

// Compares inside the vertex shader, where both the uniform and the fixed-function value are at
// hand, and carries the largest difference to the pixels. The sources are therefore held to
// OpenGL's own state and not to numbers copied into the test.
TEST(Uniforms, TheMatrixSourcesEqualTheBuiltInsAsTheTeapotSpinsAndTheLightOrbits) {
    TempDir dir;
    const std::string matrixVert = dir.path + "/matrices.vert";
    // Green where every matrix source agrees with its built-in twin, red where one does not.
    writeFile(matrixVert,
              "#version 120\n"
              "uniform mat4 mv;\nuniform mat4 p;\nuniform mat4 mvp;\nuniform mat3 nm;\n"
              "uniform vec4 light;\n"
              "varying float wrong;\n"
              "float off(mat4 a, mat4 b) {\n"
              "    float d = 0.0;\n"
              "    for (int i = 0; i < 4; ++i) { vec4 e = abs(a[i] - b[i]);\n"
              "        d = max(d, max(max(e.x, e.y), max(e.z, e.w))); }\n"
              "    return d;\n"
              "}\n"
              "void main() {\n"
              "    vec3 n = abs(nm * gl_Normal - gl_NormalMatrix * gl_Normal);\n"
              "    vec4 l = abs(light - gl_LightSource[0].position);\n"
              "    wrong = max(max(off(mv, gl_ModelViewMatrix), off(p, gl_ProjectionMatrix)),\n"
              "                max(off(mvp, gl_ModelViewProjectionMatrix),\n"
              "                    max(max(n.x, max(n.y, n.z)), max(max(l.x, l.y), "
              "max(l.z, l.w)))));\n"
              "    gl_Position = mvp * gl_Vertex;\n"
              "}\n");
    const std::string frag = dir.path + "/matrices.frag";
    // The difference is interpolated across each triangle, so one wrong vertex colours the area
    // around it. The margin of 1e-4 leaves room for float rounding between products formed on the
    // CPU and in the driver.
    writeFile(frag, "#version 120\nvarying float wrong;\nvoid main() {\n"
                    "    gl_FragColor = wrong < 1e-4 ? vec4(0.0, 1.0, 0.0, 1.0) : "
                    "vec4(1.0, 0.0, 0.0, 1.0);\n}\n");
    // Three frames are drawn because the spin and the orbit change the matrices and the light in
    // between; a value sent once and then left alone would agree on the first frame and fail on
    // the next.
    const Outcome outcome = runBinary({"--frames", "0:2", "--output", dir.path + "/m-%d.png",
                                       "--uniform", "mv=@modelview", "--uniform", "p=@projection",
                                       "--uniform", "mvp=@mvp", "--uniform", "nm=@normalmatrix",
                                       "--uniform", "light=@lightposition", matrixVert, frag});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    for (const char *frame : {"/m-0.png", "/m-1.png", "/m-2.png"}) {
        SCOPED_TRACE(frame);
        const PngFile png = readPng(dir.path + frame);
        // A picture cut short could hold too few pixels for the counts below to mean anything.
        ASSERT_TRUE(png.complete);
        int green = 0;
        int red = 0;
        for (const Rgb c : png.image.pixels) {
            green += c.g == 255 && c.r == 0 ? 1 : 0;
            red += c.r == 255 ? 1 : 0;
        }
        // The lower bound on green is needed beside the check for red: a picture with no teapot in
        // it has no red pixels either.
        EXPECT_GT(green, 10000) << "the teapot is drawn through mvp";
        EXPECT_EQ(red, 0);
    }
}

// One live source read through one declared type, with the colour it must give at two moments. The
// GLSL version is part of the case because uint does not exist before 1.30.
struct TypedCase {
    const char *what;
    const char *version;
    const char *declaration;
    const char *expression;
    const char *source;
    // The colour at frames 0 and 90 (the spin and the orbit a quarter turn on).
    const char *atFrame0;
    // The teapot turns one degree a frame, so frame 90 is the quarter turn at which sines and
    // cosines are 0 or 1 and the expected colours come out as whole numbers.
    const char *atFrame90;
};

// Each source, in each type its declaration may have, reaches the shader with its exact value.
// At frame 0 the camera's view is a move of -5 along z and the model is unturned; at frame 90
// the model is turned a quarter about y and the light has gone from (0, 5, 2) to (5, 0, 2).
TEST(Uniforms, EachSourceInEachOfItsTypesTakesItsExactValue) {
    // Offsets such as + 10.0 lift values that may be negative above 0, where clamping would hide
    // them. For @lightposition at frame 0 the light (0, 5, 2) moves by -5 along z to (0, 5, -3),
    // giving 0 + 10, 50 and 30. For @projectioninverse the red 133 comes from the 40x30 size: 2/3
    // * 4/3 * 150 = 133.3, so changing the size changes that expectation.
    const std::vector<TypedCase> cases = {
        {"@frame to a float", "120", "uniform float u;", "vec3(u / 2.0, 0.0, 1.0)", "@frame",
         "0,0,1", "45,0,1"},
        {"@frame to an int", "120", "uniform int u;", "vec3(float(u / 2), float(u - 80), 2.0)",
         "@frame", "0,0,2", "45,10,2"},
        {"@frame to a uint", "130", "uniform uint u;", "vec3(float(u / 3u), 0.0, 3.0)", "@frame",
         "0,0,3", "30,0,3"},
        {"@delta, 1 / --fps", "120", "uniform float u;", "vec3(u * 1000.0, 0.0, 4.0)", "@delta",
         "50,0,4", "50,0,4"},
        {"@framerate, --fps", "120", "uniform float u;", "vec3(u, 0.0, 5.0)", "@framerate",
         "20,0,5", "20,0,5"},
        {"@mouse to a vec4, no click in files", "120", "uniform vec4 u;",
         "vec3(u.x + 6.0, u.y + u.z + 6.0, u.w + 6.0)", "@mouse", "6,6,6", "6,6,6"},
        {"@resolution to a vec3", "120", "uniform vec3 u;", "u", "@resolution", "40,30,1",
         "40,30,1"},
        {"@lightposition to a vec3, eye coordinates", "120", "uniform vec3 u;",
         "vec3(u.x * 10.0 + 10.0, u.y * 10.0, -u.z * 10.0)", "@lightposition", "10,50,30",
         "60,0,30"},
        {"@light to a vec4, world coordinates", "120", "uniform vec4 u;",
         "vec3(u.x * 10.0 + 10.0, u.y * 10.0 + 10.0, u.z * 10.0 + u.w * 100.0)", "@light",
         "10,60,120", "60,10,120"},
        {"@light to a vec3", "120", "uniform vec3 u;", "u * 10.0 + 10.0", "@light", "10,60,30",
         "60,10,30"},
        {"@camera to a vec3", "120", "uniform vec3 u;", "vec3(u.x + 1.0, u.y + 2.0, u.z * 10.0)",
         "@camera", "1,2,50", "1,2,50"},
        {"@camera to a vec4", "120", "uniform vec4 u;", "vec3(u.xy, u.z * 10.0 + u.w)", "@camera",
         "0,0,51", "0,0,51"},
        {"@identity to a mat2", "120", "uniform mat2 u;",
         "vec3(u[0][0] * 10.0, u[1][1] * 20.0, u[1][0] + u[0][1] + 3.0)", "@identity", "10,20,3",
         "10,20,3"},
        {"@identity to a mat3", "120", "uniform mat3 u;",
         "vec3(u[0][0] * 10.0, u[2][2] * 20.0, u[2][0] + u[0][2] + 3.0)", "@identity", "10,20,3",
         "10,20,3"},
        {"@identity to a mat4", "120", "uniform mat4 u;",
         "vec3(u[0][0] * 10.0, u[3][3] * 20.0, u[3][0] + u[0][3] + 3.0)", "@identity", "10,20,3",
         "10,20,3"},
        {"@normalmatrix to a mat4", "120", "uniform mat4 u;",
         "vec3(u[0][0] * 10.0 + 10.0, (u[2][3] - u[0][3]) * 10.0, u[2][0] * 100.0 + 100.0)",
         "@normalmatrix", "20,50,100", "10,50,200"},
        {"@view", "120", "uniform mat4 u;",
         "vec3(u[0][0] * 10.0, -u[3][2] * 10.0, u[2][0] * 100.0 + 7.0)", "@view", "10,50,7",
         "10,50,7"},
        {"@viewinverse", "120", "uniform mat4 u;", "vec3(u[0][0] * 10.0, u[3][2] * 10.0, 8.0)",
         "@viewinverse", "10,50,8", "10,50,8"},
        {"@model", "120", "uniform mat4 u;",
         "vec3(u[2][0] * 100.0 + 100.0, -u[0][2] * 50.0 + 50.0, u[3][2] + u[1][1] * 7.0)", "@model",
         "100,50,7", "200,100,7"},
        {"@modelinverse", "120", "uniform mat4 u;",
         "vec3(u[0][2] * 100.0 + 100.0, u[0][0] * 50.0 + 50.0, u[1][1] * 9.0)", "@modelinverse",
         "100,100,9", "200,50,9"},
        {"@modelviewinverse", "120", "uniform mat4 u;",
         "vec3(u[3][2] * 10.0 + 60.0, u[0][2] * 100.0 + 100.0, -u[3][0] * 10.0 + 10.0)",
         "@modelviewinverse", "110,100,10", "60,200,60"},
        {"@projectioninverse", "120", "uniform mat4 u;",
         "vec3(u[0][0] * 150.0, -u[3][2] * 40.0, u[1][1] * 15.0)", "@projectioninverse",
         "133,40,10", "133,40,10"},
    };
    TempDir dir;
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string frag = dir.path + "/typed.frag";
        // Writes the shader out here instead of calling colourShader, which is fixed to version
        // 120. The scaling by 255 is the same.
        writeFile(frag, "#version " + std::string(c.version) + "\n" + c.declaration +
                            "\nvoid main() {\n    gl_FragColor = vec4((" + c.expression +
                            ") / 255.0, 1.0);\n}\n");
        // Fixes what the table relies on: --fps 20 gives @delta 0.05 (shown as 50) and @framerate
        // 20, and the size gives @resolution 40,30. All 91 frames are written, but just the first
        // and the last are read.
        const Outcome outcome = runBinary({"--frames", "0:90", "--fps", "20", "--size", "40x30",
                                           "--output", dir.path + "/typed-%d.png", "--uniform",
                                           std::string("u=") + c.source, vert, frag});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(rgbText(centreOf(dir.path + "/typed-0.png")), c.atFrame0);
        EXPECT_EQ(rgbText(centreOf(dir.path + "/typed-90.png")), c.atFrame90);
    }
}

// The world-space sources agree with the built-ins frame by frame, on the teapot as it spins,
// on a model and on the quad (where the view and the model are identity): view x model is the
// model-view matrix, each inverse undoes its matrix, the light is the eye-space light taken back
// through the view, the camera is where the view puts the eye, the 4 x 4 normal matrix holds
// gl_NormalMatrix.
TEST(Uniforms, TheWorldSpaceSourcesAgreeWithTheBuiltInsOnEveryModel) {
    // Checks identities between the sources, such as a matrix times its inverse, so no expected
    // numbers are needed and the same shader serves three meshes.
    TempDir dir;
    const std::string worldVert = dir.path + "/world.vert";
    // The largest error of all the checks ends up in wrong. Two factors switch checks by mesh:
    // quad is 1 on the quad alone and adds the demand that the model matrix is identity, and scene
    // is 0 when the view is identity, which drops the light and camera checks there. The mvp
    // product is scaled by 0.01, so it may be off by up to 0.01 where the others may be off by
    // 1e-4, since rounding grows with the large terms of a projection and its inverse.
    writeFile(worldVert,
              "#version 120\n"
              "uniform mat4 model, view, modelInverse, viewInverse, projectionInverse;\n"
              "uniform mat4 modelViewInverse, mvpInverse, mvp, normal4;\n"
              "uniform vec4 light, camera;\n"
              "uniform float quad;\n"
              "varying float wrong;\n"
              "float off(mat4 a, mat4 b) {\n"
              "    float d = 0.0;\n"
              "    for (int i = 0; i < 4; ++i) { vec4 e = abs(a[i] - b[i]);\n"
              "        d = max(d, max(max(e.x, e.y), max(e.z, e.w))); }\n"
              "    return d;\n"
              "}\n"
              "float offv(vec4 a, vec4 b) { vec4 e = abs(a - b); return max(max(e.x, e.y), "
              "max(e.z, e.w)); }\n"
              "void main() {\n"
              "    mat4 one = mat4(1.0);\n"
              "    float d = off(view * model, gl_ModelViewMatrix);\n"
              "    d = max(d, off(model * modelInverse, one));\n"
              "    d = max(d, off(model, one) * quad);\n"
              "    d = max(d, off(view * viewInverse, one));\n"
              "    d = max(d, off(gl_ProjectionMatrix * projectionInverse, one));\n"
              "    d = max(d, off(gl_ModelViewMatrix * modelViewInverse, one));\n"
              "    d = max(d, off(mvp * mvpInverse, one) * 0.01);\n"
              "    // The quad's view is identity; its light and camera stay the scene's.\n"
              "    float scene = float(view != one);\n"
              "    d = max(d, offv(view * light, gl_LightSource[0].position) * scene);\n"
              "    d = max(d, offv(view * camera, vec4(0.0, 0.0, 0.0, 1.0)) * scene);\n"
              "    vec3 n = abs(mat3(normal4) * gl_Normal - gl_NormalMatrix * gl_Normal);\n"
              "    wrong = max(d, max(n.x, max(n.y, n.z)));\n"
              "    gl_Position = ftransform();\n"
              "}\n");
    const std::string frag = dir.path + "/world.frag";
    writeFile(frag, "#version 120\nvarying float wrong;\nvoid main() {\n"
                    "    gl_FragColor = wrong < 1e-4 ? vec4(0.0, 1.0, 0.0, 1.0) : "
                    "vec4(1.0, 0.0, 0.0, 1.0);\n}\n");
    // Names on the left must match the declarations in the vertex shader above; a name it did not
    // declare would bring a warning and fail the check for an empty standard error.
    const std::vector<std::string> sources = {
        "model=@model",
        "view=@view",
        "modelInverse=@modelinverse",
        "viewInverse=@viewinverse",
        "projectionInverse=@projectioninverse",
        "modelViewInverse=@modelviewinverse",
        "mvpInverse=@mvpinverse",
        "mvp=@mvp",
        "normal4=@normalmatrix",
        "light=@light",
        "camera=@camera",
    };
    for (const std::string mesh : {"teapot", SV_EXAMPLES "/vase.obj", "quad"}) {
        SCOPED_TRACE(mesh);
        // The quad uniform tells the shader which mesh it is drawing, so it has to be set together
        // with --mesh.
        std::vector<std::string> args = {
            "--frames", "0:2", "--output",  dir.path + "/w-%d.png",
            "--mesh",   mesh,  "--uniform", mesh == "quad" ? "quad=1" : "quad=0"};
        for (const std::string &source : sources) {
            args.push_back("--uniform");
            args.push_back(source);
        }
        args.push_back(worldVert);
        args.push_back(frag);
        const Outcome outcome = runBinary(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        for (const char *frame : {"/w-0.png", "/w-1.png", "/w-2.png"}) {
            SCOPED_TRACE(frame);
            const PngFile png = readPng(dir.path + frame);
            ASSERT_TRUE(png.complete);
            int green = 0;
            int red = 0;
            for (const Rgb c : png.image.pixels) {
                green += c.g == 255 && c.r == 0 ? 1 : 0;
                red += c.r == 255 ? 1 : 0;
            }
            // Shows that the mesh covers a good part of the picture; without it, a mesh that
            // failed to appear would pass the check for red.
            EXPECT_GT(green, 10000);
            EXPECT_EQ(red, 0);
        }
    }
}

// Arguments that give a bad value and what the viewer must say to them. checkStatus is 1 for an
// error and 0 for a mere warning; it is the exit status expected of --check and of the render
// alike, and it decides whether pictures are written.
struct ErrorCase {
    const char *what;
    std::vector<std::string> args;
    // Standard error's first line, after "shader-viewer: ".
    std::string message;
    int checkStatus;
};

// Runs each case twice, with --check and as a render of two frames, so both modes must judge the
// same value alike.
TEST(Uniforms, EachKindOfBadValueIsOneLineCheckCountsItAndNoFileIsWritten) {
    TempDir dir;
    const std::string frag = dir.path + "/bad.frag";
    // The types give each case something to miss: v takes two numbers, n whole ones, and w has
    // elements 0 to 2, so w[3] is the first one past its end.
    writeFile(frag, colourShader("uniform vec2 v;\nuniform int n;\nuniform float w[3];",
                                 "vec3(v, float(n) + w[0] + w[1] + w[2])"));
    // The bad value is on the fourth line. The blank line and the comment count towards the
    // number, which is why the message must say 4 and not 2.
    writeFile(dir.path + "/bad.uniforms", "v = 1, 2\n\n# a comment\nn = zero\n");
    const std::vector<ErrorCase> cases = {
        {"numbers that do not fit",
         {"--uniform", "v=1,2,3"},
         "--uniform v=1,2,3: uniform 'v' is a vec2 (2 numbers), given 3 numbers (1,2,3)",
         1},
        {"a fraction for an int",
         {"--uniform", "n=1.5"},
         "--uniform n=1.5: uniform 'n' is an int (whole numbers), given 1 number (1.5)",
         1},
        {"an element past the array",
         {"--uniform", "w[3]=1"},
         "--uniform w[3]=1: uniform 'w' is a float[3], given element 3",
         1},
        {"more elements than the array",
         {"--uniform", "w=1,2,3,4"},
         "--uniform w=1,2,3,4: uniform 'w' is a float[3] (a multiple of 1, at most 3 from "
         "element 0), given 4 numbers (1,2,3,4)",
         1},
        {"a live value of another type",
         {"--uniform", "v=@seconds"},
         "--uniform v=@seconds: uniform 'v' is a vec2, given @seconds, which gives a float",
         1},
        {"a name no shader declares",
         {"--uniform", "zoom=2"},
         "warning: --uniform zoom=2: the program has no active uniform 'zoom' (no shader "
         "declares it)",
         0},
        {"a name one slip from a uniform's",
         {"--uniform", "V=2,3"},
         "warning: --uniform V=2,3: the program has no active uniform 'V' (no shader declares "
         "it); did you mean 'v'?",
         0},
        {"a line of a file in error",
         {"--uniforms", dir.path + "/bad.uniforms"},
         dir.path + "/bad.uniforms:4: 'zero' is not a number",
         1},
        {"a file that cannot be read",
         {"--uniforms", dir.path + "/missing.uniforms"},
         "cannot read " + dir.path + "/missing.uniforms: No such file or directory",
         1},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> check = {"--check"};
        check.insert(check.end(), c.args.begin(), c.args.end());
        check.push_back(vert);
        check.push_back(frag);
        const Outcome checked = runBinary(check);
        EXPECT_EQ(checked.exitCode, c.checkStatus) << checked.err;
        // Compares the first line alone, as --check may go on with notes about the uniforms the
        // case leaves unset. If nothing was printed, find gives npos, adding 1 wraps it to 0, and
        // the empty text fails the comparison.
        EXPECT_EQ(checked.err.substr(0, checked.err.find('\n') + 1),
                  "shader-viewer: " + c.message + "\n");

        std::vector<std::string> render = {"--frames", "0:1", "--output", dir.path + "/out-%d.png"};
        render.insert(render.end(), c.args.begin(), c.args.end());
        render.push_back(vert);
        render.push_back(frag);
        const Outcome rendered = runBinary(render);
        EXPECT_EQ(rendered.exitCode, c.checkStatus) << rendered.err;
        // The directory already holds bad.frag and bad.uniforms, which makes 2. A warning lets
        // both frames be written, which makes 4; an error must leave the count at 2. Any file
        // added to this test's directory shifts both numbers.
        EXPECT_EQ(filesIn(dir.path).size(), c.checkStatus == 0 ? 4u : 2u)
            << "no file is written after an error";
        // Clears the pictures so the next case counts from 2 again. After an error there is
        // nothing to remove and the calls simply fail, with no effect on the test.
        std::remove((dir.path + "/out-0.png").c_str());
        std::remove((dir.path + "/out-1.png").c_str());
    }
}

// A uniform the source declares but the compiler removed as unused is not a slip: --check notes
// it at its declaration, and no link warns of it, in any mode.
TEST(Uniforms, AUniformTheCompilerRemovedIsACheckNoteAndNoWarning) {
    TempDir dir;
    const std::string frag = dir.path + "/removed.frag";
    writeFile(frag, "#version 120\n"
                    "uniform vec3 used;\n"
                    "uniform float Unused; // declared, never read\n"
                    "void main() { gl_FragColor = vec4(used, 1.0); }\n");
    const Outcome checked =
        runBinary({"--check", "--uniform", "used=1,2,3", "--uniform", "Unused=2", vert, frag});
    EXPECT_EQ(checked.exitCode, 0);
    EXPECT_EQ(checked.err, frag + ":3: note: uniform 'Unused' is unused and the compiler removed "
                                  "it: --uniform Unused=2 sets nothing\n");
    // The same settings as a render: here the unused uniform passes in silence, where a name the
    // source does not declare would bring a warning.
    const Outcome rendered =
        runBinary({"--frames", "0:1", "--output", dir.path + "/r-%d.png", "--uniform", "used=1,2,3",
                   "--uniform", "Unused=2", vert, frag});
    EXPECT_EQ(rendered.exitCode, 0);
    EXPECT_EQ(rendered.err, "");
}

// These mistakes can be told from the command line alone, with no program to compare them with, so
// they must end the run before a window or a GL context is needed.
TEST(Uniforms, MalformedOptionsAreUsageErrorsFoundWithoutADisplay) {
    // Pairs of the arguments and the one-line problem. The list of known sources is spelled out in
    // full, so adding a source to the viewer means adding it here in the same place.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--uniform", "Zoom"}, "bad value for --uniform: 'Zoom' has no '=' (NAME=VALUES)"},
        {{"--uniform", "=1"}, "bad value for --uniform: '=1' has no name before '='"},
        {{"--uniform", "Zoom=1,two"}, "bad value for --uniform: 'two' is not a number"},
        {{"--uniform", "Zoom=1,"}, "bad value for --uniform: an empty value in '1,'"},
        {{"--uniform", "t=@time"},
         "bad value for --uniform: unknown source '@time' (known: @frame, @seconds, "
         "@resolution, @mouse, @date, @modelview, @projection, @mvp, @normalmatrix, "
         "@lightposition, @model, @view, @camera, @light, @identity, @modelinverse, "
         "@viewinverse, @projectioninverse, @modelviewinverse, @mvpinverse, @modelcamera, "
         "@modellight, @delta, @framerate, @texture, @cubemap, @noise3d, @material, @keyboard, "
         "@buffer)"},
        {{"--define", "2X=1"},
         "bad value for --define: '2X=1' (NAME or NAME=VALUE, NAME a macro name)"},
        {{"--fps", "0", "--frame", "1", "--output", "x.png"},
         "bad value for --fps: '0' (frames a second, a number above 0)"},
        {{"--fps", "30"}, "--fps goes with --frame or --frames"},
    };
    for (const auto &[args, problem] : cases) {
        SCOPED_TRACE(problem);
        std::vector<std::string> all = args;
        all.push_back(vert);
        // The shaders are appended in good order, leaving the option under test as the one thing
        // to complain about.
        all.push_back(fixturePath("green.frag"));
        Viewer viewer(all, {"DISPLAY"});
        // Status 2 marks a misuse of the command line; a value that does not fit the program gives
        // 1 instead.
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + problem + "\n");
    }
}

TEST(Uniforms, CheckNotesEachUniformGivenNoValueAtItsDeclarationWithOrWithoutDefines) {
    TempDir dir;
    const std::string frag = dir.path + "/notes.frag";
    writeFile(frag, "#version 120\n"
                    "// Zoom and the centre come from the user.\n"
                    "uniform float time;\n"
                    "uniform float Zoom, Xcenter,\n"
                    "    Ycenter;\n"
                    "/* uniform float Hidden; */\n"
                    "uniform vec3 colours[2];\n"
                    "void main() {\n"
                    "    gl_FragColor = vec4(colours[1] * Zoom + Xcenter + Ycenter + time, 1.0);\n"
                    "}\n");
    // At the declarators' own lines, with or without the lines --define adds.
    const std::string notes = frag + ":4: note: uniform 'Zoom' is given no value; it reads 0\n" +
                              frag + ":5: note: uniform 'Ycenter' is given no value; it reads 0\n" +
                              frag + ":7: note: uniform 'colours' is given no value; it reads 0\n";
    // Two defines add lines to what the compiler sees. The expected text is the same in both
    // rounds, so line numbers that shifted by the added lines would fail the second.
    for (const bool defines : {false, true}) {
        SCOPED_TRACE(defines);
        std::vector<std::string> args = {"--check", "--uniform", "Xcenter=0.5"};
        if (defines) {
            args.insert(args.end(), {"--define", "ONE", "--define", "TWO=2.0"});
        }
        args.push_back(vert);
        args.push_back(frag);
        const Outcome checked = runBinary(args);
        EXPECT_EQ(checked.exitCode, 0) << "notes do not change the status";
        EXPECT_EQ(checked.err, notes);
    }
}

// The elements of one array given nothing are one note, lights[0..3], not one each: members of
// a struct array together when all go without for the same elements, each member alone when
// not; runs of elements apart.
TEST(Uniforms, CheckNotesTheElementsOfAnArrayGivenNoValueAsOneNote) {
    TempDir dir;
    const std::string frag = dir.path + "/arrays.frag";
    writeFile(frag,
              "#version 120\n"
              "struct Light { vec3 colour; float k; };\n"
              "uniform Light lights[4];\n"
              "uniform sampler2D maps[4];\n"
              "void main() {\n"
              "    vec3 sum = vec3(0.0);\n"
              "    for (int i = 0; i < 4; ++i) { sum += lights[i].colour * lights[i].k; }\n"
              "    sum += texture2D(maps[0], vec2(0.5)).rgb + texture2D(maps[3], vec2(0.5)).rgb\n"
              "        + texture2D(maps[1], vec2(0.5)).rgb + texture2D(maps[2], vec2(0.5)).rgb;\n"
              "    gl_FragColor = vec4(sum, 1.0);\n"
              "}\n");
    const std::string at = frag + ":3: note: uniform '";
    const std::string noValue = "' is given no value; it reads 0\n";
    const std::string maps = frag + ":4: note: sampler 'maps[0..3]' is given no image; it reads "
                                    "black\n";
    struct Case {
        std::vector<std::string> settings;
        std::string notes;
    };
    // In the second case the members go without for different elements: colour for 0 to 3, k for 0
    // and for 2 to 3. They are therefore noted apart, and the gap at element 1 splits k into two
    // runs. In the third, element 2 is complete, so both members lack the same elements and are
    // noted together as 0..1 and 3. The maps are given no image in any case, so their note closes
    // each text.
    const std::vector<Case> cases = {
        {{}, at + "lights[0..3]" + noValue + maps},
        {{"lights[1].k=1"},
         at + "lights[0..3].colour" + noValue + at + "lights[0].k" + noValue + at +
             "lights[2..3].k" + noValue + maps},
        {{"lights[2].k=1", "lights[2].colour=1,1,1"},
         at + "lights[0..1]" + noValue + at + "lights[3]" + noValue + maps},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = {"--check"};
        for (const std::string &setting : c.settings) {
            args.push_back("--uniform");
            args.push_back(setting);
        }
        // The settings have no label, but the argument count tells the cases apart in a failure:
        // 1, 3 and 5.
        SCOPED_TRACE(args.size());
        args.push_back(vert);
        args.push_back(frag);
        const Outcome checked = runBinary(args);
        EXPECT_EQ(checked.exitCode, 0);
        EXPECT_EQ(checked.err, c.notes);
    }
}

TEST(Uniforms, DefinesReachBothShadersAndMessagesKeepTheFilesLineNumbers) {
    TempDir dir;
    struct Case {
        const char *what;
        std::string head;
        int errorLine;
    };
    const std::vector<Case> cases = {
        {"GLSL 1.20", "#version 120\n", 4},
        {"after comments", "// a pair\n\n#version 120\n", 6},
        {"no #version", "", 3},
        {"GLSL 3.30", "#version 330 compatibility\n", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string frag = dir.path + "/defined.frag";
        // The missing semicolon is followed by the closing brace on the same line, so the compiler
        // meets the error there and not a line later.
        writeFile(frag, c.head + "// RED is given on the command line\nvoid main() {\n"
                                 "    gl_FragColor = vec4(RED, GREEN, 0.0, 1.0) }\n");
        const Outcome checked =
            runBinary({"--check", "--define", "RED=1.0", "--define", "GREEN=0.0", vert, frag});
        EXPECT_EQ(checked.exitCode, 1);
        EXPECT_NE(checked.err.find(frag + ":" + std::to_string(c.errorLine) + ":"),
                  std::string::npos)
            << checked.err;
        // An undefined name would be reported by that name, so its absence from the messages shows
        // that the define reached this shader.
        EXPECT_EQ(checked.err.find("RED"), std::string::npos) << "RED is defined";

        // Covers the three forms of --define in one colour. RED=1.0 has a value, GREEN alone
        // stands for 1, and BLUE= is replaced by nothing, which leaves a plain 0.5 where a
        // leftover 1 would not compile. 0.5 * 255 = 127.5 is stored as 128.
        writeFile(frag,
                  c.head +
                      "void main() {\n    gl_FragColor = vec4(RED, GREEN, BLUE 0.5, 1.0);\n}\n");
        const Outcome rendered = runBinary({"--frame", "0", "--size", "64x64", "--output",
                                            dir.path + "/red.png", "--define", "RED=1.0",
                                            "--define", "GREEN", "--define", "BLUE=", vert, frag});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        EXPECT_EQ(rgbText(centreOf(dir.path + "/red.png")), "255,255,128")
            << "GREEN is 1, BLUE nothing";
    }
}

// Under --watch, what the values say about start-up's program follows its status line, as it
// follows a rebuild's.
TEST(Uniforms, UnderWatchAValueThatDoesNotFitFollowsTheStartUpLine) {
    TempDir dir;
    const std::string frag = dir.path + "/watched.frag";
    writeFile(frag, colourShader("uniform vec3 c;", "c"));
    // Two numbers for a vec3 do not fit. Under --watch that is reported and the viewer runs on, so
    // the window still opens and Escape still ends it with status 0.
    Viewer viewer({"--watch", "--uniform", "c=1,2", vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
    std::string err = viewer.standardError();
    const size_t time = err.find("(build ");
    ASSERT_NE(time, std::string::npos) << err;
    // Cuts the measured time out, from the opening bracket to the closing one, because it differs
    // from run to run. The rest can then be compared word for word, including the order of the two
    // lines.
    err.replace(time, err.find(')', time) + 1 - time, "(build)");
    EXPECT_EQ(err, "shader-viewer: " + vert + " and " + frag +
                       " built at start-up: ok (build)\n"
                       "shader-viewer: --uniform c=1,2: uniform 'c' is a vec3 (3 numbers), given 2 "
                       "numbers (1,2)\n");
}

// A line whose value stops fitting keeps its uniform's last good value, also in a program
// rebuilt after it, which starts from zeros.
TEST(Uniforms, UnderWatchALineThatStopsFittingKeepsTheLastGoodValueAcrossRebuilds) {
    TempDir dir;
    const std::string frag = dir.path + "/kept.frag";
    writeFile(frag, colourShader("uniform vec3 c;", "c"));
    const std::string values = dir.path + "/kept.uniforms";
    writeFile(values, "c = 0, 0, 255\n");
    Viewer viewer({"--watch", "--uniforms", values, vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    const auto centreIs = [](int r, int g, int b) {
        return [=](const Image &image) {
            const Rgb c = image.at(250, 250);
            return c.r == r && c.g == g && c.b == b;
        };
    };
    ASSERT_TRUE(viewer.waitForPicture(centreIs(0, 0, 255)));
    writeFile(values, "c = 0, 255\n");
    // Polls for the message for up to 200 * 50 ms = 10 seconds. The picture cannot serve as the
    // signal, since keeping the old value means that it does not change.
    for (int i = 0; i < 200 && viewer.standardError().find("given 2 numbers") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The shader may be rewritten once the bad line has been read; a rebuild before that would
    // still find the good line in force and test nothing new.
    ASSERT_NE(viewer.standardError().find("given 2 numbers"), std::string::npos);
    // Two rebuilds: each program gets the last good value, not 0, 0, 0.
    writeFile(frag, colourShader("uniform vec3 c;", "c.bgr"));
    // With c kept at 0, 0, 255, c.bgr moves the blue into red. A program left at its initial zeros
    // would show black.
    EXPECT_TRUE(viewer.waitForPicture(centreIs(255, 0, 0), 10000)) << viewer.standardError();
    writeFile(frag, colourShader("uniform vec3 c;", "c.brg"));
    EXPECT_TRUE(viewer.waitForPicture(centreIs(255, 0, 0), 10000)) << viewer.standardError();
    writeFile(frag, colourShader("uniform vec3 c;", "c.rbg"));
    // c.rbg moves the blue into green, a colour no earlier program in this test has shown, so the
    // picture must come from the newest build with the kept value.
    EXPECT_TRUE(viewer.waitForPicture(centreIs(0, 255, 0), 10000)) << viewer.standardError();
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
}

// Follows one uniforms file through a good save, a line that cannot be parsed and a line of the
// wrong size, then rebuilds the shader. The steps depend on each other: each kept value is the one
// set by the save before it, and the status lines are compared in order at the end.
TEST(Uniforms, TheUniformsFileReloadsUnderWatchWithoutARebuild) {
    TempDir dir;
    const std::string frag = dir.path + "/watched.frag";
    writeFile(frag, colourShader("uniform vec3 c;", "c"));
    const std::string values = dir.path + "/watched.uniforms";
    writeFile(values, "c = 0, 255, 0\n");
    Viewer viewer({"--watch", "--uniforms", values, vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    const auto centreIs = [](int r, int g, int b) {
        return [=](const Image &image) {
            const Rgb c = image.at(250, 250);
            return c.r == r && c.g == g && c.b == b;
        };
    };
    ASSERT_TRUE(viewer.waitForPicture(centreIs(0, 255, 0)));
    writeFile(values, "# now blue\nc = 0, 0, 255\n");
    ASSERT_TRUE(viewer.waitForPicture(centreIs(0, 0, 255), 10000)) << viewer.standardError();
    // A line in error keeps the last good value, and says so. The save has the size and the
    // time of the one before, as on a file system whose clock is coarser than the saves.
    const std::filesystem::file_time_type blueTime = std::filesystem::last_write_time(values);
    // "2x5" is as long as "255", so the size stays the same, and the next line puts the old time
    // back. Neither can give the change away; the viewer has to notice the contents.
    writeFile(values, "# now blue\nc = 0, 0, 2x5\n");
    std::filesystem::last_write_time(values, blueTime);
    // Waits up to 10 seconds for a text on standard error and looks once more at the end, so a
    // message that arrives during the last pause still counts.
    const auto waitForError = [&](const std::string &text) {
        for (int i = 0; i < 200 && viewer.standardError().find(text) == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return viewer.standardError().find(text) != std::string::npos;
    };
    ASSERT_TRUE(waitForError("'2x5' is not a number")) << viewer.standardError();
    // Grabs a picture after the error was reported, when the bad line has been handled, and
    // expects the blue of the save before.
    EXPECT_TRUE(centreIs(0, 0, 255)(viewer.grab()));
    // The first line is good and the second is not, both for c. The good one must take effect and
    // become the value that is kept, which turns the picture red.
    writeFile(values, "c = 255, 0, 0\nc = 1, 2\n");
    ASSERT_TRUE(viewer.waitForPicture(centreIs(255, 0, 0), 10000)) << viewer.standardError();
    ASSERT_TRUE(waitForError("is a vec3 (3 numbers), given 2 numbers"));
    // A rebuilt program starts from zeros: the values are sent to it again.
    writeFile(frag, colourShader("uniform vec3 c;", "c.bgr"));
    // c is 255, 0, 0 by now, so c.bgr shows blue. Black would mean that the new program was not
    // given the values.
    ASSERT_TRUE(viewer.waitForPicture(centreIs(0, 0, 255), 10000)) << viewer.standardError();
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
    // Every status line, its time left out: start-up's build, three reloads without a rebuild,
    // then the one rebuild, after which the line in error is said again.
    std::string err = viewer.standardError();
    for (const std::string time : {"(load ", "(build "}) {
        for (size_t at = err.find(time); at != std::string::npos; at = err.find(time, at + 1)) {
            // Turns "(load " up to its closing bracket into "(load)", and the same for build. The
            // replacement has no space after the word, so the search cannot find it again and the
            // loop ends.
            err.replace(at, err.find(')', at) + 1 - at, time.substr(0, time.size() - 1) + ")");
        }
    }
    const std::string changed = "shader-viewer: " + values + " changed: ";
    const std::string kept = "1 error, those uniforms keep their last good values (load)\n";
    EXPECT_EQ(err, "shader-viewer: " + vert + " and " + frag + " built at start-up: ok (build)\n" +
                       changed + "ok (load)\n" + changed + kept + "shader-viewer: " + values +
                       ":2: '2x5' is not a number\n" + changed + kept + "shader-viewer: " + values +
                       ":2: uniform 'c' is a vec3 (3 numbers), given 2 numbers (1,2)\n" +
                       "shader-viewer: " + frag + " changed: ok (build)\n" + "shader-viewer: " +
                       values + ":2: uniform 'c' is a vec3 (3 numbers), given 2 numbers (1,2)\n");
}

} // namespace
