// Fragment-only mode and #include on the real binary: a mainImage file against its hand-made
// pair, each input fed without options at its exact value, buffers and their feedback frame by
// frame, frames from A > 0 as the tail of a run from 0, messages at the lines of the effect and
// of an included file, rebuilds under --watch, and the usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"
#include "texture_images.h"

namespace {

// A mainImage effect whose colour is expression (channel values 0 to 255).
std::string mainImageShowing(const std::string &expression, const std::string &before = "") {
    // The expression must be a vec3, as it is divided by 255 and put beside an alpha of 1. In an
    // 8-bit picture the number then reads back as written: 40 is drawn as 40/255 and found as 40.
    // In a buffer the pass stores the divided value, so a reader multiplies by 255 to get the
    // number back. Uniform declarations go in before, which lands ahead of mainImage, and the
    // expression can use fragCoord by that name.
    return before +
           "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n    fragColor = vec4((" +
           expression + ") / 255.0, 1.0);\n}\n";
}

// A fragment shader with its own main, for the conventions that declare their inputs.
std::string mainShowing(const std::string &declarations, const std::string &expression) {
    // Nothing here adds a #version or a declaration, so what the expression reads must be in
    // declarations. As in mainImageShowing, the expression is a vec3 in 255ths.
    return declarations + "\nvoid main() {\n    gl_FragColor = vec4((" + expression +
           ") / 255.0, 1.0);\n}\n";
}

// A picture of the effect: the bricks under a moving wave, the pixel centres it is given and
// the drawing's size all in play.
const std::string waveBody = "    vec2 uv = fragCoord / iResolution.xy;\n"
                             "    float wave = 0.5 + 0.5 * sin(20.0 * uv.x + 3.0 * iTime);\n"
                             "    vec3 image = texture(iChannel0, uv * 2.0).rgb;\n"
                             "    fragColor = vec4(mix(image, vec3(uv, wave), 0.5), 1.0);\n";

// The two pictures are drawn by the same binary and compared with each other, not with a stored
// image, so rounding in sin or in texture filtering falls on both sides alike. Both shaders hold
// the same waveBody text; what differs is who supplies the declarations, the main and the values.
TEST(FragmentOnly, AMainImageFileDrawsThePictureOfItsHandMadePair) {
    const TempDir dir;
    const std::string effect = dir.path + "/wave.frag";
    writeFile(effect, "// a wave over an image\n"
                      "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n" +
                          waveBody + "}\n");
    // The same as a pair on the quad, written as users had to: a prelude and a main of their
    // own, the values given by options.
    const std::string vert = dir.path + "/quad.vert";
    // The compatibility profile of 3.30 is needed because the pair uses gl_FragColor together with
    // texture(): the core profile has no gl_FragColor, and GLSL 1.20 has no texture().
    const std::string frag = dir.path + "/wave-pair.frag";
    writeFile(vert, "void main() { gl_Position = gl_Vertex; }\n");
    writeFile(frag,
              "#version 330 compatibility\n"
              "uniform vec3 iResolution;\nuniform float iTime;\nuniform sampler2D iChannel0;\n"
              "void mainImage(out vec4 fragColor, in vec2 fragCoord) {\n" +
                  waveBody +
                  "}\n"
                  "void main() { vec4 c; mainImage(c, gl_FragCoord.xy); gl_FragColor = c; "
                  "}\n");
    const std::string bricks = examplePath("brick.png");
    // Neither run gives --fps, so frame 45 falls at the same time in both, whatever the default
    // rate is. A rate added to one command has to be added to the other, or the waves differ in
    // phase.
    const Outcome one =
        runBinary({"--frame", "45", "--size", "96x64", "--output", dir.path + "/one.png",
                   "--texture", "iChannel0=" + bricks, effect});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    // An empty standard error also means that no uniform was reported as given no value:
    // iResolution and iTime reached the effect without an option.
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.out, "");
    const Outcome pair =
        runBinary({"--frame", "45", "--size", "96x64", "--output", dir.path + "/pair.png", "--mesh",
                   "quad", "--texture", "iChannel0=" + bricks, "--uniform",
                   "iResolution=@resolution", "--uniform", "iTime=@seconds", vert, frag});
    ASSERT_EQ(pair.exitCode, 0) << pair.err;
    const PngFile a = readPng(dir.path + "/one.png");
    const PngFile b = readPng(dir.path + "/pair.png");
    ASSERT_TRUE(a.complete && b.complete);
    EXPECT_TRUE(samePixels(a.image, b.image));
    // Two black pictures would be equal as well. Asking for more than 3072 lit pixels of the 6144
    // shows that there was something to compare.
    EXPECT_GT(countLit(a.image), 96 * 64 / 2);
}

TEST(FragmentOnly, OnScreenTheWindowIsTitledWithArgv0AndShowsTheEffect) {
    const TempDir dir;
    const std::string effect = dir.path + "/green.frag";
    // step(0.0, x) is 1 for any size from 0 up, so the effect reads an input it has to be fed and
    // is still plain green, 255 in every pixel, whatever size the window gets.
    writeFile(effect, mainImageShowing("vec3(0.0, 255.0 * step(0.0, iResolution.x), 0.0)"));
    Viewer viewer({effect});
    ASSERT_TRUE(viewer.waitForWindow());
    if (!testingWindowsBuild()) {
        EXPECT_EQ(windowTitle(viewer.display, viewer.window), viewerArgv0());
    }
    // Two opposite corners, each a little way in from the edge, show that the effect reaches
    // across the window. The far one is taken from the captured image's own size, so the test
    // depends on no particular window size.
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        return image.at(2, 2).g > 200 && image.at(image.width - 3, image.height - 3).g > 200;
    }));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
}

// One run of the viewer: the text of the effect, the options put before its file name, and the
// colour wanted at the centre of the picture as "red,green,blue". what names the case in a
// failure's trace.
struct FedCase {
    const char *what;
    std::string shader;
    std::vector<std::string> options;
    std::string expected;
};

// The date as the shader case writes it: the year less 2000, so that it fits a channel that ends
// at 255, then the month and the day. std::tm counts years from 1900 and months from 0, so March
// is 2 with fromZero and 3 without.
std::string localDate(bool fromZero) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900 - 2000) + "," +
           std::to_string(local.tm_mon + (fromZero ? 0 : 1)) + "," + std::to_string(local.tm_mday);
}

// Frame 3 at 20 frames a second, 40 x 30 pixels: seconds 0.15, the frame before 0.05 s ago.
TEST(FragmentOnly, EachInputFedWithoutOptionsHasItsExactValueUnderFrames) {
    const TempDir dir;
    PngSpec channel;
    // The width and the height differ, so a swapped iChannelResolution would read 8,16 instead of
    // 16,8.
    channel.width = 16;
    channel.height = 8;
    writePng(dir.path + "/channel.png", channel);
    const std::string sandbox =
        "uniform float time;\nuniform vec2 resolution;\nuniform vec2 mouse;";
    const std::string book =
        "uniform float u_time;\nuniform vec2 u_resolution;\nuniform vec2 u_mouse;";
    // Each expression scales its input to a whole number of 255ths: 0.15 s times 100 is 15, 0.05 s
    // times 1000 is 50, and frame 3 gives 3 * 7 + (3 & 1) = 22. The iMouse case adds 1, 2 and 3 so
    // that four zeros still draw a colour that is not black. With iTime=2 from the option the red
    // is 200, where the fed time would give 15.
    const std::vector<FedCase> cases = {
        {"iResolution",
         mainImageShowing("vec3(iResolution.xy, iResolution.z * 100.0)"),
         {},
         "40,30,100"},
        {"iTime", mainImageShowing("vec3(iTime * 100.0, 0.0, 0.0)"), {}, "15,0,0"},
        {"iTimeDelta", mainImageShowing("vec3(iTimeDelta * 1000.0, 0.0, 0.0)"), {}, "50,0,0"},
        {"iFrameRate", mainImageShowing("vec3(iFrameRate, 0.0, 0.0)"), {}, "20,0,0"},
        // An int: integer operations take it.
        {"iFrame",
         mainImageShowing("vec3(float(iFrame * 7 + (iFrame & 1)), 0.0, 0.0)"),
         {},
         "22,0,0"},
        {"iMouse",
         mainImageShowing("vec3(1.0 + iMouse.x + iMouse.y, 2.0 + iMouse.z, 3.0 + iMouse.w)"),
         {},
         "1,2,3"},
        {"iDate",
         mainImageShowing("vec3(iDate.x - 2000.0, iDate.y, iDate.z)"),
         {},
         localDate(true)},
        {"iChannelTime",
         mainImageShowing("vec3(iChannelTime[0], iChannelTime[3], 0.0) * 100.0"),
         {},
         "15,15,0"},
        {"iChannelResolution",
         mainImageShowing("vec3(iChannelResolution[0].xy, iChannelResolution[0].z * 100.0 + "
                          "iChannelResolution[1].x + texture(iChannel0, vec2(0.5)).r)"),
         {"--texture", "iChannel0=" + dir.path + "/channel.png"},
         "16,8,100"},
        {"iSampleRate", mainImageShowing("vec3(iSampleRate / 1000.0, 0.0, 0.0)"), {}, "44,0,0"},
        {"time, resolution and mouse",
         mainShowing(sandbox, "vec3(time * 100.0 + mouse.x, resolution + mouse.y)"),
         {},
         "15,40,30"},
        {"u_time, u_resolution and u_mouse",
         mainShowing(book, "vec3(u_time * 100.0 + u_mouse.x, u_resolution + u_mouse.y)"),
         {},
         "15,40,30"},
        {"a file's own declaration",
         mainImageShowing("vec3(iTime * 100.0, 0.0, 0.0)", "uniform float iTime;\n"),
         {},
         "15,0,0"},
        {"an option wins",
         mainImageShowing("vec3(iTime * 100.0, iResolution.xy)"),
         {"--uniform", "iTime=2", "--uniform", "iResolution=1,2,3"},
         "200,1,2"},
        {"a uniforms file's line wins",
         mainShowing(sandbox, "vec3(time * 100.0, resolution)"),
         {"--uniforms", dir.path + "/values.uniforms"},
         "50,7,8"},
        {"a name of another type is not fed",
         mainShowing("uniform vec3 mouse;", "vec3(mouse + 9.0)"),
         {},
         "9,9,9"},
    };
    // The table above holds just the path of this file, so it is enough to write it before the
    // loop starts the viewer. Its time of 0.5 makes the red 50 instead of 15, and its resolution
    // replaces 40,30 with 7,8.
    writeFile(dir.path + "/values.uniforms", "time = 0.5\nresolution = 7, 8\n");
    // The cases share one effect file and one output picture, each overwriting the last. The
    // ASSERT on the exit code leaves the test at the first failed run, so the picture an earlier
    // case left behind is not taken for the result of a failed one.
    for (const FedCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string effect = dir.path + "/fed.frag";
        writeFile(effect, c.shader);
        std::vector<std::string> args = {"--frame", "3",     "--fps",    "20",
                                         "--size",  "40x30", "--output", dir.path + "/fed.png"};
        // The case's options go between the common ones and the effect, which is the last
        // argument.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(effect);
        const Outcome outcome = runBinary(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        // A uniform of the convention's name and another type is the file's own, fed nothing.
        const bool unfed = c.expected == "9,9,9";
        // The warning is expected by the colour "9,9,9", which one row of the table has. A new row
        // with that colour would be expected to warn about 'mouse' too. In the other rows standard
        // error must be empty, so a fed input is not reported as missing.
        EXPECT_EQ(outcome.err, unfed ? "shader-viewer: warning: uniform 'mouse' is given no value; "
                                       "it reads 0 (--uniform NAME=VALUES gives one)\n"
                                     : "");
        EXPECT_EQ(rgbText(centreOf(dir.path + "/fed.png")), c.expected);
    }
    // The same names in a pair are the pair's own: nothing is fed without an option.
    const std::string pairFrag = dir.path + "/pair.frag";
    // With both uniforms at 0 the picture is the 5 that is added. A u_resolution fed as in
    // fragment-only mode would show 45 and 35 in green and blue, and the 5 tells a drawn picture
    // from a black one.
    writeFile(pairFrag,
              mainShowing("uniform float iTime;\n" + book, "vec3(iTime, u_resolution) + 5.0"));
    const Outcome pair = runBinary({"--frame", "3", "--fps", "20", "--size", "40x30", "--output",
                                    dir.path + "/pair.png", fixturePath("green.vert"), pairFrag});
    ASSERT_EQ(pair.exitCode, 0) << pair.err;
    EXPECT_EQ(rgbText(centreOf(dir.path + "/pair.png")), "5,5,5");
}

// Buffer A counts frames in red and keeps in green what B held the frame before; B, drawn
// after A, copies A's count of this frame. So at frame k (from 0) the picture is k + 1 in red,
// k in green (B's count of the frame before) and k + 1 in blue.
const std::string counterA = "void mainImage(out vec4 o, in vec2 p) {\n"
                             "    vec4 own = texelFetch(iChannel0, ivec2(p), 0);\n"
                             "    vec4 b = texelFetch(iChannel1, ivec2(p), 0);\n"
                             "    o = vec4(own.r + 1.0, b.r, 0.0, 1.0);\n"
                             "}\n";
// B finds the count A has just written because A is drawn first; with B ahead of A it would copy
// the count of the frame before. p is a pixel centre such as 3.5, which ivec2 cuts to 3, the index
// of the same pixel's texel.
const std::string counterB = "void mainImage(out vec4 o, in vec2 p) {\n"
                             "    o = vec4(texelFetch(iChannel0, ivec2(p), 0).r, 0.0, 0.0, 1.0);\n"
                             "}\n";
// The buffers hold the plain counts 1, 2, 3 and so on, above the 0 to 1 of a colour, so the
// division by 255 is left to this last pass. Dividing p by iResolution lands on the centre of the
// matching texel, so texture() gives that pixel's own value.
const std::string counterImage = "void mainImage(out vec4 o, in vec2 p) {\n"
                                 "    vec4 a = texture(iChannel0, p / iResolution.xy);\n"
                                 "    vec4 b = texture(iChannel1, p / iResolution.xy);\n"
                                 "    o = vec4(vec3(a.r, a.g, b.r) / 255.0, 1.0);\n"
                                 "}\n";

// Writes the three shaders into dir and returns the options that join them, the image file last,
// so a caller adds its own options in front. iChannel0 names no pass and so goes to all three: A
// reads itself, B and the image read A. The scoped iChannel1 gives B to A, which is drawn earlier
// and sees B's last frame, and to the image, which sees the current one. The order of the two
// --buffer options matters for that.
std::vector<std::string> counterOptions(const std::string &dir) {
    writeFile(dir + "/a.frag", counterA);
    writeFile(dir + "/b.frag", counterB);
    writeFile(dir + "/image.frag", counterImage);
    return {"--buffer",  "A=" + dir + "/a.frag",      "--buffer",         "B=" + dir + "/b.frag",
            "--uniform", "iChannel0=@buffer A",       "--uniform",        "A:iChannel1=@buffer B",
            "--uniform", "image:iChannel1=@buffer B", dir + "/image.frag"};
}

TEST(FragmentOnly, FeedbackBuffersAccumulateExactlyFrameByFrameInTheOrderGiven) {
    const TempDir dir;
    std::vector<std::string> args = {"--frames", "0:5",      "--size",
                                     "24x16",    "--output", dir.path + "/count-%d.png"};
    const std::vector<std::string> options = counterOptions(dir.path);
    args.insert(args.end(), options.begin(), options.end());
    const Outcome outcome = runBinary(args);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // Frame 0 must show 1,0,1, as both buffers start at 0, and frame 5 must show 6,5,6. A pass run
    // twice in a frame, or a frame left out, would put the red ahead of or behind the frame
    // number.
    for (int frame = 0; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        const PngFile file = readPng(dir.path + "/count-" + std::to_string(frame) + ".png");
        ASSERT_TRUE(file.complete);
        const std::string expected = std::to_string(frame + 1) + "," + std::to_string(frame) + "," +
                                     std::to_string(frame + 1);
        // Every pixel: the buffers start at 0 everywhere and each pixel counts alike.
        for (const Rgb pixel : file.image.pixels) {
            // An ASSERT, so a wrong frame gives one message and not one for each of its 384
            // pixels.
            ASSERT_EQ(rgbText(pixel), expected);
        }
    }
}

// A dot that moves one pixel a frame by reading its left neighbour in its own buffer: only the
// frame before's picture gives exactly one lit column a frame. A pass drawing into the picture
// it reads would see neighbours it has already drawn.
TEST(FragmentOnly, APassReadingItsOwnBufferReadsTheFrameBeforeAtEveryPixel) {
    const TempDir dir;
    // Frame 0 lights column 0 through seed. In frame 1 column 1 reads that 1 from its left, while
    // column 0 has neither seed nor neighbour and goes dark again, and so on to column 15 in frame
    // 15. The test of at.x keeps texelFetch inside the picture, since a fetch outside it has no
    // defined value.
    writeFile(dir.path + "/travel.frag",
              "void mainImage(out vec4 o, in vec2 p) {\n"
              "    ivec2 at = ivec2(p);\n"
              "    float seed = iFrame == 0 && at.x == 0 ? 1.0 : 0.0;\n"
              "    float left = at.x > 0 ? texelFetch(iChannel0, at - ivec2(1, 0), 0).r : 0.0;\n"
              "    o = vec4(seed + left, 0.0, 0.0, 1.0);\n"
              "}\n");
    // The factor 255 cancels the division in mainImageShowing, so the buffer's 1.0 comes out as
    // 255.
    writeFile(dir.path + "/show.frag", mainImageShowing("texelFetch(iChannel0, ivec2(fragCoord), "
                                                        "0).rgb * 255.0"));
    const Outcome outcome =
        runBinary({"--frames", "0:15", "--size", "16x4", "--output", dir.path + "/dot-%d.png",
                   "--buffer", "A=" + dir.path + "/travel.frag", "--uniform", "iChannel0=@buffer A",
                   dir.path + "/show.frag"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    for (int frame = 0; frame <= 15; ++frame) {
        SCOPED_TRACE(frame);
        const PngFile file = readPng(dir.path + "/dot-" + std::to_string(frame) + ".png");
        ASSERT_TRUE(file.complete);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The sixteen frames match the sixteen columns, so the dot is in the picture in
                // each of them. A smear, as from a pass reading what it has just drawn, would
                // light a column other than the one numbered like the frame.
                ASSERT_EQ(file.image.at(x, y).r, x == frame ? 255 : 0) << x << "," << y;
            }
        }
    }
}

// The counters depend on all the frames before, so the run from 30 can match the run from 0 just
// when frames 0 to 29 are drawn for it as well, though not written.
TEST(FragmentOnly, FramesFromThirtyAreTheTailOfFramesFromZero) {
    const TempDir dir;
    const std::vector<std::string> options = counterOptions(dir.path);
    for (const char *range : {"0:59", "30:59"}) {
        // The first character of the range names the output: "0:59" writes 0-0.png to 0-59.png,
        // and "30:59" writes 3-30.png to 3-59.png. A further range needs another first digit, or
        // its files replace those of an earlier one.
        std::vector<std::string> args = {"--frames", range,
                                         "--size",   "24x16",
                                         "--output", dir.path + "/" + range[0] + "-%d.png"};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome outcome = runBinary(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    }
    // Frame 29 has to be drawn to bring the counters up to frame 30, but it is outside the range
    // asked for and must leave no file.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/3-29.png"));
    for (int frame = 30; frame <= 59; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<unsigned char> whole =
            readBytes(dir.path + "/0-" + std::to_string(frame) + ".png");
        // Two empty reads would compare equal, so the comparison of the bytes counts for something
        // just when the first file has any.
        EXPECT_FALSE(whole.empty());
        EXPECT_EQ(whole, readBytes(dir.path + "/3-" + std::to_string(frame) + ".png"));
    }
    // Buffers that began afresh at frame 30 would show 1,0,1 here. This also pins the value
    // itself, which the comparison of the two runs does not.
    EXPECT_EQ(rgbText(centreOf(dir.path + "/3-30.png")), "31,30,31");
}

TEST(FragmentOnly, TheFrameBeforeReachesBackbufferAndTheFramesBeforeAreDrawnFirst) {
    const TempDir dir;
    const std::string effect = dir.path + "/trail.frag";
    // The sampler backbuffer is fed by its name, with no option. Its red times 255 is the count of
    // the frame before: frame 0 finds black and draws 1, frame 1 reads 1 and draws 2, and frame 3
    // draws 4.
    writeFile(effect, mainShowing("uniform vec2 resolution;\nuniform sampler2D backbuffer;",
                                  "vec3(texture2D(backbuffer, gl_FragCoord.xy / resolution).r * "
                                  "255.0 + 1.0, 0.0, 0.0)"));
    const Outcome all = runBinary(
        {"--frames", "0:3", "--size", "16x16", "--output", dir.path + "/all-%d.png", effect});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    for (int frame = 0; frame <= 3; ++frame) {
        EXPECT_EQ(centreOf(dir.path + "/all-" + std::to_string(frame) + ".png").r, frame + 1);
    }
    // A single frame asked for on its own must still go through frames 0 to 2 first. Without them
    // the backbuffer would be black and the red 1 instead of 4.
    const Outcome last =
        runBinary({"--frame", "3", "--size", "16x16", "--output", dir.path + "/last.png", effect});
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_EQ(readBytes(dir.path + "/last.png"), readBytes(dir.path + "/all-3.png"));
}

// Both passes declare a uniform called tint, and their colours are added in the picture, so a
// value that reached the wrong pass would change the sum.
TEST(FragmentOnly, SettingsScopedToAPassReachThatPassAlone) {
    const TempDir dir;
    writeFile(dir.path + "/a.frag",
              "uniform vec3 tint;\n" + mainImageShowing("tint + vec3(0.0 * iTime)"));
    writeFile(dir.path + "/image.frag",
              "uniform vec3 tint;\n" +
                  mainImageShowing("tint + texture(iChannel0, vec2(0.5)).rgb * 255.0"));
    // The file gives each pass its own tint, and the command line then gives the image's again as
    // 0,60,7. The option has to win over the file for that pass and leave A's 100,0,0 as it is.
    writeFile(dir.path + "/scoped.uniforms", "A:tint = 100, 0, 0\nimage:tint = 0, 50, 0\n");
    const Outcome outcome = runBinary(
        {"--frame", "0", "--size", "8x8", "--output", dir.path + "/scoped.png", "--buffer",
         "A=" + dir.path + "/a.frag", "--uniforms", dir.path + "/scoped.uniforms", "--uniform",
         "iChannel0=@buffer A", "--uniform", "image:tint=0,60,7", dir.path + "/image.frag"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // Red is A's 100, brought in through the buffer; green and blue are the option's 60 and 7. Had
    // the file's line won for the image, this would read 100,50,0.
    EXPECT_EQ(rgbText(centreOf(dir.path + "/scoped.png")), "100,60,7");
}

// The same sampler given one image in buffer A's pass and another in the file's own: each pass
// reads its own, A's reaching the picture through its buffer.
TEST(FragmentOnly, ImagesScopedToAPassReachThatPassAlone) {
    const TempDir dir;
    // All four texels of each image have one colour, so sampling at 0.5, where they meet, gives
    // that colour under any filtering.
    writeRgbPng(dir.path + "/red.png", 2, 2,
                std::vector<std::array<unsigned char, 3>>(4, {90, 0, 0}));
    writeRgbPng(dir.path + "/green.png", 2, 2,
                std::vector<std::array<unsigned char, 3>>(4, {0, 40, 0}));
    writeFile(dir.path + "/a.frag",
              mainImageShowing("texture(iChannel0, vec2(0.5)).rgb * 255.0 + 0.0 * iTime"));
    writeFile(dir.path + "/image.frag",
              mainImageShowing("(texture(iChannel0, vec2(0.5)).rgb + "
                               "texture(iChannel1, vec2(0.5)).rgb) * 255.0"));
    const Outcome outcome = runBinary(
        {"--frame", "0", "--size", "8x8", "--output", dir.path + "/images.png", "--buffer",
         "A=" + dir.path + "/a.frag", "--texture", "A:iChannel0=" + dir.path + "/red.png",
         "--texture", "image:iChannel0=" + dir.path + "/green.png", "--uniform",
         "image:iChannel1=@buffer A", dir.path + "/image.frag"});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The image pass adds its own iChannel0 and A's buffer. If both passes had read the red image
    // the sum would be 180,0,0, and with the green one for both it would be 0,80,0.
    EXPECT_EQ(rgbText(centreOf(dir.path + "/images.png")), "90,40,0");
}

TEST(FragmentOnly, AChannelGivenACubeMapIsASamplerCubeAndAnEsFileGetsAnEsVertexShader) {
    const TempDir dir;
    const std::string effect = dir.path + "/sky.frag";
    // The effect does not declare iChannel1, so the viewer has to choose its type. A lookup with a
    // three-part direction does not compile against a sampler2D, so the exit code of 0 already
    // shows that the type followed the --cubemap option.
    writeFile(effect, mainImageShowing("texture(iChannel1, vec3(0.0, 1.0, 0.0)).rgb * 255.0"));
    const Outcome sky =
        runBinary({"--frame", "0", "--size", "8x8", "--output", dir.path + "/sky.png", "--cubemap",
                   "iChannel1=" + examplePath("sky/{}.png"), effect});
    ASSERT_EQ(sky.exitCode, 0) << sky.err;
    EXPECT_FALSE(isBlack(centreOf(dir.path + "/sky.png")));
    const std::string es = dir.path + "/es.frag";
    // A shader of GLSL ES 3.00 does not link with one written for desktop GLSL, so the viewer's
    // own vertex shader has to change with the file. This version has no gl_FragColor either,
    // hence the declared output.
    writeFile(es, "#version 300 es\nprecision highp float;\nuniform vec2 u_resolution;\n"
                  "out vec4 colour;\n"
                  "void main() { colour = vec4(u_resolution / 255.0, 0.0, 1.0); }\n");
    const Outcome esRun =
        runBinary({"--frame", "0", "--size", "40x30", "--output", dir.path + "/es.png", es});
    ASSERT_EQ(esRun.exitCode, 0) << esRun.err;
    // The shader divides the size by 255, so 40 x 30 pixels read back as 40 and 30.
    EXPECT_EQ(rgbText(centreOf(dir.path + "/es.png")), "40,30,0");
}

TEST(FragmentOnly, CheckSaysWhatItFedAtTheDeclarationOrTheFile) {
    const TempDir dir;
    const std::string sandbox = dir.path + "/sandbox.frag";
    writeFile(sandbox, "#ifdef GL_ES\nprecision mediump float;\n#endif\nuniform float time;\n"
                       "uniform vec2 resolution;\nuniform float zoom;\n"
                       "void main() { gl_FragColor = vec4(gl_FragCoord.xy / resolution, time * "
                       "zoom, 1.0); }\n");
    const Outcome checked = runBinary({"--check", sandbox});
    EXPECT_EQ(checked.exitCode, 0);
    // The whole of standard error is compared, so the order counts as well: first the uniform
    // without a value, then the fed inputs in the order of their declarations.
    EXPECT_EQ(checked.err, sandbox + ":6: note: uniform 'zoom' is given no value; it reads 0\n" +
                               sandbox + ":4: note: time is fed seconds\n" + sandbox +
                               ":5: note: resolution is fed the drawing's size in pixels\n");
    const std::string effect = dir.path + "/effect.frag";
    // These inputs have no declaration in the file, so the notes about them carry the file's name
    // and no line. iFrame is read too, but the option below sets it, and it must not be listed as
    // fed.
    writeFile(effect, mainImageShowing("vec3(iTime, iFrame, iChannelTime[1]) + "
                                       "texture(iChannel0, vec2(0.0)).rgb"));
    const Outcome site = runBinary({"--check", "--uniform", "iFrame=2", effect});
    EXPECT_EQ(site.exitCode, 0);
    EXPECT_EQ(site.err, effect + ": note: sampler 'iChannel0' is given no image; it reads black\n" +
                            effect + ": note: iTime is fed seconds\n" + effect +
                            ": note: iChannelTime is fed seconds\n");
}

// An input a convention feeds, declared with another type than the convention's: the note says
// exactly what reaches it, or that nothing does.
TEST(FragmentOnly, CheckSaysExactlyWhatAnInputDeclaredWithAnotherTypeIsFed) {
    const TempDir dir;
    const std::string frag = dir.path + "/typed.frag";
    // For each row, declaration goes after the word uniform, read is a float expression that uses
    // it, and note is the message wanted after the file and line. The read is needed because a
    // driver may drop a uniform the shader does not use, and there would then be nothing to
    // report.
    const struct {
        const char *declaration;
        const char *read;
        std::string note;
    } cases[] = {
        {"vec2 iResolution", "iResolution.x",
         "iResolution is fed the drawing's size in pixels as a vec2 (x and y, no z)"},
        {"vec3 iResolution", "iResolution.x",
         "iResolution is fed the drawing's size in pixels (z = 1)"},
        {"vec4 iResolution", "iResolution.x",
         "iResolution is declared vec4 here, and reads 0: it is fed to a vec2 (or a vec3 with z = "
         "1)"},
        {"vec2 iMouse", "iMouse.x",
         "iMouse is fed the pointer in pixels as a vec2 (x and y, no click state)"},
        {"vec3 u_resolution", "u_resolution.x",
         "u_resolution is fed the drawing's size in pixels (z = 1)"},
        {"vec4 u_mouse", "u_mouse.x",
         "u_mouse is fed the pointer in pixels, with the click state (zw where the press began)"},
        {"float iFrame", "iFrame", "iFrame is fed the frame number as a float"},
        {"int iTime", "float(iTime)",
         "iTime is declared int here, and reads 0: it is fed to a float"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declaration);
        writeFile(frag, std::string("uniform ") + c.declaration +
                            ";\nvoid main() { gl_FragColor = vec4(" + c.read + "); }\n");
        const Outcome checked = runBinary({"--check", frag});
        EXPECT_EQ(checked.exitCode, 0);
        // Compared in full, so an input reported as reading 0 must not be announced as fed as
        // well, nor bring a second message.
        EXPECT_EQ(checked.err, frag + ":1: note: " + c.note + "\n");
    }
}

TEST(FragmentOnly, ErrorsInTheEffectAndInAnIncludedFilePointAtTheirOwnLines) {
    const TempDir dir;
    std::filesystem::create_directories(dir.path + "/lib");
    writeFile(dir.path + "/lib/noise.glsl",
              "// noise\nfloat noise(vec2 p) {\n"
              "    return fract(sin(dot(p, vec2(12.9, 78.2))) * oops);\n"
              "}\n#include \"gone.glsl\"\n");
    const std::string effect = dir.path + "/effect.frag";
    writeFile(effect, "// an effect\n#include \"lib/noise.glsl\"\n"
                      "void mainImage(out vec4 o, in vec2 p) {\n"
                      "    o = vec4(noise(p) + wrong);\n}\n");
    const Outcome checked = runBinary({"--check", effect});
    EXPECT_EQ(checked.exitCode, 1);
    const std::string noise = dir.path + "/lib/noise.glsl";
    EXPECT_EQ(checked.err.find(effect + ":3:"), std::string::npos) << checked.err;
    // The preprocessor stops at the missing file: the compiler's messages come once it is there.
    EXPECT_NE(checked.err.find(noise + ":5:1: error: #error cannot read " + dir.path +
                               "/lib/gone.glsl: No such file or directory\n"),
              std::string::npos)
        << checked.err;
    writeFile(dir.path + "/lib/gone.glsl", "// found\n");
    const Outcome again = runBinary({"--check", effect});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find(noise + ":3:"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("`oops' undeclared"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find(effect + ":4:"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("`wrong' undeclared"), std::string::npos) << again.err;
    // In a pair too, where both shaders may include.
    const std::string pairFrag = dir.path + "/pair.frag";
    writeFile(pairFrag, "#version 120\n#include \"lib/noise.glsl\"\n"
                        "void main() { gl_FragColor = vec4(noise(gl_FragCoord.xy)); }\n");
    const Outcome pair = runBinary({"--check", fixturePath("green.vert"), pairFrag});
    EXPECT_EQ(pair.exitCode, 1);
    EXPECT_NE(pair.err.find(noise + ":3:"), std::string::npos) << pair.err;
    // Mesa's preprocessor numbers the lines after a #line as GLSL 3.30 does, whatever the
    // version: its messages are placed at the file's lines too, under --define's lines as well.
    const std::string directive = dir.path + "/directive.frag";
    writeFile(directive, "void main() {\n    gl_FragColor = vec4(1.0);\n#error here\n}\n");
    const Outcome defined =
        runBinary({"--check", "--define", "X=1", fixturePath("green.vert"), directive});
    EXPECT_NE(defined.err.find(directive + ":3:1: error: #error here\n"), std::string::npos)
        << defined.err;
    // A cycle names its chain.
    writeFile(dir.path + "/lib/gone.glsl", "#include \"noise.glsl\"\n");
    const Outcome cycle = runBinary({"--check", effect});
    EXPECT_NE(cycle.err.find(dir.path +
                             "/lib/gone.glsl:1:1: error: #error #include cycle: " + effect +
                             " -> " + noise + " -> " + dir.path + "/lib/gone.glsl -> " + noise),
              std::string::npos)
        << cycle.err;
}

// The picture's red is the buffer's, from an included file; green the effect's own.
bool centreIs(const Image &image, int red, int green) {
    // Allows 2 either way in a picture taken from the screen: for a red of 150, 148 to 152 pass.
    // Blue is not looked at, so a caller should not rely on it.
    const Rgb c = image.at(image.width / 2, image.height / 2);
    return std::abs(c.r - red) <= 2 && std::abs(c.g - green) <= 2;
}

// Counts the reports of saved files in all that the viewer has written so far, by the word "
// changed" with its leading space. The number grows over the whole run and does not start again
// after a save.
size_t statusLines(const Viewer &viewer) {
    const std::string err = viewer.standardError();
    size_t count = 0;
    for (size_t at = err.find(" changed"); at != std::string::npos;
         at = err.find(" changed", at + 1)) {
        ++count;
    }
    return count;
}

// Looks every 20 ms for about 10 seconds and returns false when the count is not reached, leaving
// the failure to the caller. count is the total since the start, so a test passes 1 after its
// first save and 2 after its second. More lines than asked for will do, since one save could bring
// more than one report.
bool waitForStatusLines(const Viewer &viewer, size_t count) {
    for (int waited = 0; waited < 10000; waited += 20) {
        if (statusLines(viewer) >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(FragmentOnly, WatchRebuildsOnASaveOfTheEffectOfABufferFileAndOfAnIncludedFile) {
    const TempDir dir;
    const std::string shade = dir.path + "/shade.glsl";
    const std::string buffer = dir.path + "/buffer.frag";
    const std::string effect = dir.path + "/effect.frag";
    // The red goes from the include through the buffer to the picture: shade() gives 100, buffer A
    // stores 100/255, and the effect multiplies by 255 again. The green is a constant of the
    // effect, so the two channels tell which file's change has arrived.
    writeFile(shade, "float shade() { return 100.0; }\n");
    writeFile(buffer, "#include \"shade.glsl\"\n" + mainImageShowing("vec3(shade(), 0.0, 0.0)"));
    writeFile(effect, mainImageShowing("vec3(texture(iChannel0, vec2(0.5)).r * 255.0, 50.0, 0.0)"));
    Viewer viewer(
        {"--watch", "--buffer", "A=" + buffer, "--uniform", "iChannel0=@buffer A", effect});
    ASSERT_TRUE(viewer.waitForWindow());
    // The first picture is waited for before anything is saved. A save made earlier could be taken
    // in by the first build and bring no report of a change.
    ASSERT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 100, 50); }))
        << viewer.standardError();
    EXPECT_NE(viewer.standardError().find("shader-viewer: " + buffer +
                                          " (buffer A) built at start-up: ok"),
              std::string::npos)
        << viewer.standardError();

    // Just the included file is saved, and the effect does not include it. The report must
    // therefore name shade.glsl as what changed and buffer A as what was rebuilt, and red must go
    // to 150.
    writeFile(shade, "float shade() { return 150.0; }\n");
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 150, 50); }));
    EXPECT_NE(viewer.standardError().find("shader-viewer: " + shade + " changed (buffer A): ok"),
              std::string::npos)
        << viewer.standardError();

    // The buffer's own file adds 50 to the 150 from the include, so a red of 200 shows the new
    // text of the buffer working with the include as it was last saved.
    writeFile(buffer,
              "#include \"shade.glsl\"\n" + mainImageShowing("vec3(shade() + 50.0, 0.0, 0.0)"));
    ASSERT_TRUE(waitForStatusLines(viewer, 2)) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 200, 50); }));

    // Here green changes to 90 and red must stay at 200: rebuilding the effect leaves the buffer's
    // picture feeding it as before.
    writeFile(effect, mainImageShowing("vec3(texture(iChannel0, vec2(0.5)).r * 255.0, 90.0, 0.0)"));
    ASSERT_TRUE(waitForStatusLines(viewer, 3)) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 200, 90); }));

    // A broken include keeps the buffer's last good program, and says where.
    writeFile(shade, "float shade() { return broken; }\n");
    // Waiting for the fourth report comes first, because the picture should be the same before and
    // after this save. Looked at straight away, it would match before the viewer had tried the
    // broken file.
    ASSERT_TRUE(waitForStatusLines(viewer, 4)) << viewer.standardError();
    EXPECT_NE(viewer.standardError().find(shade + ":1:"), std::string::npos)
        << viewer.standardError();
    EXPECT_NE(viewer.standardError().find("the last good program stays"), std::string::npos);
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 200, 90); }));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
}

// Start-up refuses a uniforms file naming no pass; one saved so under --watch is an error of
// its reload, the rest of its values applied.
TEST(FragmentOnly, UnderWatchASavedLineNamingNoPassIsAnErrorOfTheReload) {
    const TempDir dir;
    const std::string effect = dir.path + "/tint.frag";
    writeFile(effect, "uniform vec3 tint;\n" + mainImageShowing("tint"));
    const std::string values = dir.path + "/tint.uniforms";
    // Starts from green 100 alone, so the later change to red 120 alone cannot be mistaken for the
    // first picture.
    writeFile(values, "image:tint = 0, 100, 0\n");
    Viewer viewer({"--watch", "--uniforms", values, effect});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 0, 100); }));
    writeFile(values, "image:tint = 120, 0, 0\nB:tint = 1, 1, 1\n");
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    EXPECT_NE(viewer.standardError().find("shader-viewer: " + values + " changed: 1 error"),
              std::string::npos)
        << viewer.standardError();
    EXPECT_NE(
        viewer.standardError().find("shader-viewer: " + values + ":2: no pass is named 'B'\n"),
        std::string::npos)
        << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, 120, 0); }));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
}

TEST(FragmentOnly, BadBuffersAndScopesAreUsageErrorsFoundWithoutADisplay) {
    const TempDir dir;
    const std::string effect = dir.path + "/e.frag";
    writeFile(effect, mainImageShowing("vec3(0.0)"));
    // The line in error is the second in both of these files, after a comment in the first and
    // after an empty line in the second. Both kinds of line must count towards the number in the
    // message.
    writeFile(dir.path + "/pass.uniforms", "# a pass that is not there\nB:x = 1\n");
    writeFile(dir.path + "/buffer.uniforms", "\niChannel0 = @buffer C\n");
    const std::string vert = fixturePath("green.vert");
    // Each row is the arguments and the one line wanted after the usage line. The test does not
    // write a.frag, b.frag or x.png, so the rows that name them expect the complaint about the
    // option and not one about a file that cannot be read.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--buffer", "A=a.frag", "--buffer", "A=b.frag", effect},
         "--buffer: the name 'A' is given twice (A=a.frag and A=b.frag)"},
        {{"--uniform", "iChannel0=@buffer A", effect},
         "--uniform iChannel0=@buffer A: no buffer is named 'A' (--buffer NAME=FILE gives one)"},
        {{"--buffer", "A=a.frag", "--uniform", "iChannel0=@buffer B", effect},
         "--uniform iChannel0=@buffer B: no buffer is named 'B' (the buffers: A)"},
        {{"--buffer", "A=a.frag", "--uniform", "B:iChannel0=@buffer A", effect},
         "--uniform B:iChannel0=@buffer A: no pass is named 'B' (the passes: A, image)"},
        {{"--buffer", "A=a.frag", "--uniforms", dir.path + "/pass.uniforms", effect},
         dir.path + "/pass.uniforms:2: no pass is named 'B' (the passes: A, image)"},
        {{"--buffer", "A=a.frag", "--uniforms", dir.path + "/buffer.uniforms", effect},
         dir.path + "/buffer.uniforms:2: no buffer is named 'C' (the buffers: A)"},
        {{"--texture", "C:iChannel0=x.png", effect},
         "--texture C:iChannel0=x.png: no pass is named 'C' (the passes: image)"},
        {{"--buffer", "image=a.frag", effect},
         "bad value for --buffer: 'image=a.frag' (NAME a name of letters, digits and _, such as "
         "A; image is the file's own pass)"},
        {{"--buffer", "A=", effect}, "bad value for --buffer: 'A=' (a file name after the =)"},
        {{"--uniform", "1x:iTime=1", effect},
         "bad value for --uniform: '1x' is not a pass's name (PASS:NAME=VALUES)"},
        {{"--uniform", "iChannel0=@buffer", effect},
         "bad value for --uniform: @buffer needs a buffer's name after it"},
        {{"--buffer", "A=a.frag", vert, effect},
         "--buffer goes with one file, a fragment shader (fragment-only mode)"},
        {{"--mesh", "sphere", effect},
         "--mesh goes with a vertex shader: with one file the viewer draws the full-window "
         "rectangle"},
        {{"--attribute", "p=@position", effect},
         "--attribute goes with a vertex shader: with one file the viewer gives its own"},
        {{"--depth", "lequal", effect},
         "--depth goes with a vertex shader: with one file the viewer draws the full-window "
         "rectangle, which has no depth to test"},
    };
    for (const auto &[args, problem] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        Viewer viewer(args, {"DISPLAY"});
        // Usage errors end with 2, while the shaders that do not build elsewhere in these tests
        // end with 1.
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        // The whole text is compared, so each mistake brings the usage line and one message and
        // nothing further. A change in the wording of either has to be made here too.
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + problem + "\n");
        EXPECT_EQ(viewer.standardOutput(), "");
    }
}

TEST(FragmentOnly, AFileThatDoesNotLinkOrABufferThatDoesNotWritesNoFiles) {
    const TempDir dir;
    const std::string good = dir.path + "/good.frag";
    const std::string bad = dir.path + "/bad.frag";
    writeFile(good, mainImageShowing("vec3(1.0)"));
    writeFile(bad, mainImageShowing("vec3(oops)"));
    // A range of two frames and a %d pattern would leave f-0.png and f-1.png if anything were
    // written before the program is known to link.
    const Outcome effect = runBinary({"--frames", "0:1", "--output", dir.path + "/f-%d.png", bad});
    EXPECT_EQ(effect.exitCode, 1);
    EXPECT_NE(effect.err.find("shader-viewer: '" + bad + "' does not link; no files written"),
              std::string::npos)
        << effect.err;
    // The effect itself is sound here. The broken buffer alone must stop the run, and the message
    // says which buffer it is.
    const Outcome buffer = runBinary(
        {"--frames", "0:1", "--output", dir.path + "/f-%d.png", "--buffer", "A=" + bad, good});
    EXPECT_EQ(buffer.exitCode, 1);
    EXPECT_NE(buffer.err.find("shader-viewer: '" + bad +
                              "' (buffer A) does not link; no files "
                              "written"),
              std::string::npos)
        << buffer.err;
    // The two shaders are all that may be in the directory after both failed runs. This has to
    // come before both.frag is written below, which would make it three.
    EXPECT_TRUE(filesIn(dir.path).size() == 2u);
    // A file with both mainImage and main compiles as written: the driver says what is wrong.
    const std::string both = dir.path + "/both.frag";
    // Since the file has a main of its own, it gets no declarations from the viewer, and the iTime
    // it reads is undeclared. The check expects a message placed in this file and an exit code of
    // 1.
    writeFile(both,
              mainImageShowing("vec3(1.0)") + "void main() { gl_FragColor = vec4(iTime); }\n");
    const Outcome checked = runBinary({"--check", both});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_NE(checked.err.find(both + ":"), std::string::npos) << checked.err;
}

// A driver that cannot draw into a floating-point texture: an OpenGL 2.1 context without
// ARB_texture_float, as Mesa can be told to give.
TEST(FragmentOnly, AFloatPictureTheDriverRefusesIsOneLineAndFramesFail) {
    const TempDir dir;
    const std::vector<std::string> env = {"MESA_GL_VERSION_OVERRIDE=2.1",
                                          "MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_float"};
    // The counters need floating-point buffers, as they store numbers above 1, so they serve here
    // as a run that cannot do without them.
    const std::vector<std::string> options = counterOptions(dir.path);
    std::vector<std::string> args = {"--frames", "0:1",      "--size",
                                     "8x8",      "--output", dir.path + "/refused-%d.png"};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome frames = runBinary(args, env);
    EXPECT_EQ(frames.exitCode, 1);
    const std::string refused =
        "shader-viewer: buffer A: the driver cannot draw into a floating-point texture "
        "(RGBA32F or RGBA16F: framebuffer ";
    // rfind from position 0 is a test that the text begins with refused. The prefix stops after
    // "framebuffer " and leaves the rest of that line free.
    EXPECT_EQ(frames.err.rfind(refused, 0), 0u) << frames.err;
    // Two line ends are the refusal and the closing summary. With two buffers and two frames, a
    // message for each would make more.
    EXPECT_EQ(std::count(frames.err.begin(), frames.err.end(), '\n'), 2) << frames.err;
    EXPECT_NE(frames.err.find("\nshader-viewer: 1 input error; no files written\n"),
              std::string::npos)
        << frames.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/refused-0.png"));
    // The same options under --check, with no frames to write: the refusal must come first here as
    // well, with an exit code of 1.
    std::vector<std::string> check = {"--check"};
    check.insert(check.end(), options.begin(), options.end());
    const Outcome checked = runBinary(check, env);
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.err.rfind(refused, 0), 0u) << checked.err;
}

// The README's two worked examples: a mainImage effect over an image, and a feedback buffer,
// both including the palette they share.
TEST(FragmentOnly, TheWorkedExamplesBuildWithoutErrorsAndDraw) {
    const TempDir dir;
    const std::vector<std::string> lens = {"--texture", "iChannel0=" + examplePath("brick.png"),
                                           examplePath("lens.frag")};
    const std::vector<std::string> trails = {"--buffer", "A=" + examplePath("trails-buffer.frag"),
                                             "--uniform", "iChannel0=@buffer A",
                                             examplePath("trails.frag")};
    const std::vector<std::string> keyboard = {"--uniform", "iChannel1=@keyboard",
                                               examplePath("keyboard.frag")};
    // The shader is the last entry of each list, so back() names the example in a failure's trace.
    // The options can be put behind either --check or the frame options as they stand.
    for (const auto &example : {lens, trails, keyboard}) {
        SCOPED_TRACE(example.back());
        std::vector<std::string> check = {"--check"};
        check.insert(check.end(), example.begin(), example.end());
        const Outcome checked = runBinary(check);
        EXPECT_EQ(checked.exitCode, 0) << checked.err;
        // Standard error need not be empty, as --check also writes notes about what it feeds. Just
        // the words error and warning are ruled out.
        EXPECT_EQ(checked.err.find("error"), std::string::npos) << checked.err;
        EXPECT_EQ(checked.err.find("warning"), std::string::npos) << checked.err;
        // The examples share one output file, which is read right after each run, before the next
        // one overwrites it.
        std::vector<std::string> frame = {"--frame", "120",      "--size",
                                          "100x100", "--output", dir.path + "/example.png"};
        frame.insert(frame.end(), example.begin(), example.end());
        const Outcome drawn = runBinary(frame);
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        // A low bar, 200 of 10000 pixels or 2 in 100. It tells a drawn picture from a black one
        // and leaves the examples free to change their look.
        EXPECT_GT(countLit(readPng(dir.path + "/example.png").image), 200);
    }
}

} // namespace
