// The channels' own forms on the real binary: @keyboard's three rows under keys typed into the
// window and all 0 in frames; each filter, wrap and flip written after an image value, on a
// small image and on a buffer, at its exact texels; and the mistakes in writing them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"
#include "texture_images.h"

namespace {

// The pixels of a PNG the viewer wrote, left to right along row y, "r,g,b r,g,b ...".
std::string rowText(const std::string &png, int y = 0) {
    const PngFile file = readPng(png);
    EXPECT_TRUE(file.complete) << png;
    std::string text;
    for (int x = 0; file.complete && x < file.image.width; ++x) {
        text += (x == 0 ? "" : " ") + rgbText(file.image.at(x, y));
    }
    return text;
}

// The keys of the window test, one stripe of the picture each, left to right: the keysym
// typed and the key code the shader reads it at.
struct Key {
    const char *keysym;
    int code;
};
const Key keys[] = {{"a", 65},         {"space", 32},  {"Left", 37}, {"Shift_L", 16},
                    {"Control_L", 17}, {"Return", 13}, {"1", 49},    {"F1", 112}};

const char *const keyCodes = "const int codes[8] = int[8](65, 32, 37, 16, 17, 13, 49, 112);\n";

// Buffer A counts, at each stripe, the frames in which its key went down (row 1).
const char *const pressCounter =
    "void mainImage(out vec4 o, in vec2 p) {\n"
    "    int code = codes[int(p.x * 8.0 / iResolution.x)];\n"
    "    o = texelFetch(iChannel0, ivec2(p), 0) + texelFetch(iChannel1, ivec2(code, 1), 0).r;\n"
    "}\n";
// The picture: red while the key is held (row 0), green a quarter for each frame that showed
// its press, blue its toggle (row 2).
const char *const keyPicture = "void mainImage(out vec4 o, in vec2 p) {\n"
                               "    int code = codes[int(p.x * 8.0 / iResolution.x)];\n"
                               "    o = vec4(texelFetch(iChannel1, ivec2(code, 0), 0).r,\n"
                               "             0.25 * texelFetch(iChannel0, ivec2(p), 0).r,\n"
                               "             texelFetch(iChannel1, ivec2(code, 2), 0).r, 1.0);\n"
                               "}\n";

Rgb stripeColour(const Image &image, int stripe) {
    return image.at(stripe * image.width / 8 + image.width / 16, image.height / 2);
}

TEST(Channels, TheKeyboardsRowsFollowTheKeysTypedIntoTheWindow) {
    const TempDir dir;
    writeFile(dir.path + "/count.frag", keyCodes + std::string(pressCounter));
    writeFile(dir.path + "/keys.frag", keyCodes + std::string(keyPicture));
    Viewer viewer({"--buffer", "A=" + dir.path + "/count.frag", "--uniform", "iChannel0=@buffer A",
                   "--uniform", "iChannel1=@keyboard", dir.path + "/keys.frag"});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) { return countLit(image) == 0; }));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(keys[i].keysym);
        // Held: red at its stripe alone, its press shown in one frame, its toggle on.
        viewer.press(keys[i].keysym, true);
        EXPECT_TRUE(viewer.waitForPicture([i](const Image &image) {
            for (int stripe = 0; stripe < 8; ++stripe) {
                const Rgb c = stripeColour(image, stripe);
                const bool held = stripe == i;
                const bool pressed = stripe <= i;
                if ((c.r == 255) != held || (c.b == 255) != pressed || (c.r != 0 && !held) ||
                    (c.b != 0 && !pressed) || c.g != (pressed ? 64 : 0)) {
                    return false;
                }
            }
            return true;
        })) << rgbText(stripeColour(viewer.grab(), i));
        viewer.press(keys[i].keysym, false);
        EXPECT_TRUE(viewer.waitForPicture([i](const Image &image) {
            const Rgb c = stripeColour(image, i);
            return c.r == 0 && c.g == 64 && c.b == 255;
        })) << rgbText(stripeColour(viewer.grab(), i));
    }
    // A second press: the toggle goes off, and the press is counted once more.
    viewer.type("a");
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        const Rgb c = stripeColour(image, 0);
        return c.r == 0 && c.g == 128 && c.b == 0;
    })) << rgbText(stripeColour(viewer.grab(), 0));
    // The viewer's own keys are the shader's: c prints no camera.
    viewer.type("c");
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardOutput(), "");
    EXPECT_EQ(viewer.standardError(),
              "shader-viewer: @keyboard: while the program reads it, every key but Esc goes to "
              "the shader (the viewer's own keys are off)\n");
}

TEST(Channels, FramesReadTheKeyboardAsZeroes) {
    const TempDir dir;
    writeFile(dir.path + "/keys.frag",
              "void mainImage(out vec4 o, in vec2 p) {\n"
              "    float sum = 0.0;\n"
              "    for (int x = 0; x < 256; ++x) {\n"
              "        for (int y = 0; y < 3; ++y) {\n"
              "            sum += texelFetch(iChannel1, ivec2(x, y), 0).r;\n"
              "        }\n"
              "    }\n"
              "    o = vec4(sum, iChannelResolution[1].xy / 255.0, 1.0);\n"
              "}\n");
    Viewer viewer({"--frames", "0:1", "--size", "2x1", "--output", dir.path + "/k-%d.png",
                   "--uniform", "iChannel1=@keyboard", dir.path + "/keys.frag"});
    ASSERT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
    EXPECT_EQ(viewer.standardError(), "");
    for (const char *frame : {"0", "1"}) {
        // Nothing held, pressed or toggled; the channel is 256 x 3.
        EXPECT_EQ(rowText(dir.path + "/k-" + frame + ".png"), "0,255,3 0,255,3");
    }
}

// A 2 x 2 image: red and green on top, blue and white below, at 200 so that the mipmap above
// it averages to 100 exactly.
void writeQuarters(const std::string &path) {
    writeRgbPng(path, 2, 2, {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 200}});
}

// Five probes, one a pixel, each telling settings apart: (1) between the top row's texels,
// magnified: nearest reads red, linear 3/4 red 1/4 green; (2) the top left texel's centre at
// mipmap level 1: mipmap reads the average; (3) at s = 1.25 and (4) at s = -0.75: repeat reads
// the left texel at both, clamp the right one and then the left, mirror the right at both;
// (5) at the top row's left centre: flip reads the bottom row there.
const char *const probes =
    "void mainImage(out vec4 o, in vec2 p) {\n"
    "    const vec2 at[5] = vec2[5](vec2(0.375, 0.75), vec2(0.25, 0.75), vec2(1.25, 0.75),\n"
    "                               vec2(-0.75, 0.75), vec2(0.25, 0.75));\n"
    "    const float lod[5] = float[5](0.0, 1.0, 0.0, 0.0, 0.0);\n"
    "    int i = int(p.x);\n"
    "    o = textureLod(iChannel0, at[i], lod[i]);\n"
    "}\n";

TEST(Channels, EachFilterWrapAndFlipReadsItsExactTexels) {
    const TempDir dir;
    writeQuarters(dir.path + "/quarters.png");
    writeFile(dir.path + "/probes.frag", probes);
    const std::string red = "200,0,0";
    const std::string green = "0,200,0";
    const std::string blue = "0,0,200";
    const std::string mixed = "150,50,0";
    const std::string average = "100,100,100";
    const struct {
        const char *settings;
        std::string expected;
    } cases[] = {
        // Without settings, as images have always been read: mipmapped, repeating.
        {"", mixed + " " + average + " " + red + " " + red + " " + red},
        {"()", mixed + " " + average + " " + red + " " + red + " " + red},
        {"(mipmap)", mixed + " " + average + " " + red + " " + red + " " + red},
        {"(linear)", mixed + " " + red + " " + red + " " + red + " " + red},
        {"(nearest)", red + " " + red + " " + red + " " + red + " " + red},
        {"(nearest, repeat)", red + " " + red + " " + red + " " + red + " " + red},
        {"(nearest, clamp)", red + " " + red + " " + green + " " + red + " " + red},
        {"(nearest mirror)", red + " " + red + " " + green + " " + green + " " + red},
        {"(clamp)", mixed + " " + average + " " + green + " " + red + " " + red},
        {"(nearest, flip)", blue + " " + blue + " " + blue + " " + blue + " " + blue},
        {"(flip,linear,mirror)", "50,50,200 " + blue + " 200,200,200 200,200,200 " + blue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string png = dir.path + "/probes.png";
        Viewer viewer(
            {"--frame", "0", "--size", "5x1", "--output", png, "--uniform",
             std::string("iChannel0=@texture") + c.settings + " " + dir.path + "/quarters.png",
             dir.path + "/probes.frag"});
        ASSERT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
        EXPECT_EQ(viewer.standardError(), "");
        EXPECT_EQ(rowText(png), c.expected);
    }
    // --texture takes the same form.
    const std::string png = dir.path + "/probes.png";
    Viewer viewer({"--frame", "0", "--size", "5x1", "--output", png, "--texture",
                   "iChannel0=@texture(nearest, mirror) " + dir.path + "/quarters.png",
                   dir.path + "/probes.frag"});
    ASSERT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
    EXPECT_EQ(rowText(png), red + " " + red + " " + green + " " + green + " " + red);
}

// A buffer of 4 x 2 whose bottom row is red: flip turns it over, mipmap averages it, nearest
// and linear read it between the rows.
TEST(Channels, ABuffersChannelTakesItsSettingsToo) {
    const TempDir dir;
    writeFile(dir.path + "/a.frag", "void mainImage(out vec4 o, in vec2 p) {\n"
                                    "    o = vec4(p.y < 1.0 ? 1.0 : 0.0, 0.0, 0.0, 1.0);\n"
                                    "}\n");
    const struct {
        const char *settings;
        const char *read;
        const char *top;
        const char *bottom;
    } cases[] = {
        {"", "texelFetch(iChannel0, ivec2(p), 0)", "0,0,0", "255,0,0"},
        {"(flip)", "texelFetch(iChannel0, ivec2(p), 0)", "255,0,0", "0,0,0"},
        // Level 1 is 2 x 1, each texel the mean of a red and a black one: 100 of 200.
        {"(mipmap)", "textureLod(iChannel0, p / iResolution.xy, 1.0) * 200.0 / 255.0", "100,0,0",
         "100,0,0"},
        {"", "textureLod(iChannel0, p / iResolution.xy, 1.0) * 200.0 / 255.0", "0,0,0", "200,0,0"},
        // At t = 0.375, a quarter of the way from the bottom row's centre to the top row's.
        {"(linear)", "texture(iChannel0, vec2(0.5, 0.375)) * 200.0 / 255.0", "150,0,0", "150,0,0"},
        {"(nearest)", "texture(iChannel0, vec2(0.5, 0.375)) * 200.0 / 255.0", "200,0,0", "200,0,0"},
        // Beyond the top: clamped, the top row; repeating, the bottom one.
        {"(nearest)", "texture(iChannel0, vec2(0.5, 1.25))", "0,0,0", "0,0,0"},
        {"(nearest, repeat)", "texture(iChannel0, vec2(0.5, 1.25))", "255,0,0", "255,0,0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.settings) + " " + c.read);
        writeFile(dir.path + "/show.frag", "void mainImage(out vec4 o, in vec2 p) {\n"
                                           "    o = vec4((" +
                                               std::string(c.read) + ").rgb, 1.0);\n}\n");
        const std::string png = dir.path + "/show.png";
        Viewer viewer({"--frame", "0", "--size", "4x2", "--output", png, "--buffer",
                       "A=" + dir.path + "/a.frag", "--uniform",
                       std::string("iChannel0=@buffer") + c.settings + " A",
                       dir.path + "/show.frag"});
        ASSERT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
        EXPECT_EQ(viewer.standardError(), "");
        const std::string top = std::string(c.top) + " " + c.top + " " + c.top + " " + c.top;
        const std::string bottom =
            std::string(c.bottom) + " " + c.bottom + " " + c.bottom + " " + c.bottom;
        EXPECT_EQ(rowText(png, 0), top);
        EXPECT_EQ(rowText(png, 1), bottom);
    }
}

TEST(Channels, MistakesInSettingsAreUsageErrorsAndAKeyboardOnACubeSamplerATypeError) {
    const TempDir dir;
    const std::string effect = dir.path + "/e.frag";
    writeFile(effect, "void mainImage(out vec4 o, in vec2 p) { o = vec4(0.0); }\n");
    writeFile(dir.path + "/bad.uniforms",
              "# the filter misspelt\niChannel0 = @buffer(neerest) A\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
        {{"--uniform", "iChannel0=@texture(blurry) a.png", effect},
         "bad value for --uniform: @texture: unknown channel setting 'blurry' (filters: nearest, "
         "linear, mipmap; wraps: repeat, clamp, mirror; flip)"},
        {{"--uniform", "iChannel0=@texture(nearest, linear) a.png", effect},
         "bad value for --uniform: @texture: two filters, 'nearest' and 'linear': a channel has "
         "one"},
        {{"--uniform", "iChannel0=@texture(clamp mirror) a.png", effect},
         "bad value for --uniform: @texture: two wraps, 'clamp' and 'mirror': a channel has one"},
        {{"--uniform", "iChannel0=@cubemap(nearest sky/{}.png", effect},
         "bad value for --uniform: '(' after @cubemap has no ')' (@cubemap(SETTINGS))"},
        {{"--uniform", "iMouse=@mouse(nearest)", effect},
         "bad value for --uniform: @mouse is not an image: it takes no channel settings "
         "('(nearest)')"},
        {{"--texture", "iChannel0=@texture(nearest, flip, flip) a.png", effect},
         "bad value for --texture: @texture: 'flip' given twice"},
        {{"--cubemap", "sky=@cubemap(clamp", effect},
         "bad value for --cubemap: '(' after @cubemap has no ')' (@cubemap(SETTINGS))"},
        {{"--texture", "iChannel0=@texture(nearest)", effect},
         "bad value for --texture: @texture needs a file after it"},
        {{"--uniform", "iChannel1=@keyboard keys", effect},
         "bad value for --uniform: @keyboard takes nothing after it, given 'keys'"},
    };
    for (const auto &[args, problem] : usage) {
        SCOPED_TRACE(testing::PrintToString(args));
        Viewer viewer(args, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(5000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + problem + "\n");
    }
    // In a uniforms file, the line's error; and @keyboard for a samplerCube, the uniform's.
    writeFile(dir.path + "/cube.frag", "uniform samplerCube keys;\n"
                                       "void main() { gl_FragColor = textureCube(keys, "
                                       "vec3(1.0)); }\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> input = {
        {{"--check", "--buffer", "A=" + effect, "--uniforms", dir.path + "/bad.uniforms", effect},
         dir.path + "/bad.uniforms:2: @buffer: unknown channel setting 'neerest' (filters: "
                    "nearest, linear, mipmap; wraps: repeat, clamp, mirror; flip)"},
        {{"--check", "--uniform", "keys=@keyboard", dir.path + "/cube.frag"},
         "--uniform keys=@keyboard: uniform 'keys' is declared samplerCube, not sampler2D, and "
         "cannot take the keyboard (@keyboard)"},
    };
    for (const auto &[args, problem] : input) {
        SCOPED_TRACE(testing::PrintToString(args));
        Viewer viewer(args);
        EXPECT_EQ(viewer.waitForExitCode(30000), 1);
        EXPECT_NE(viewer.standardError().find("shader-viewer: " + problem + "\n"),
                  std::string::npos)
            << viewer.standardError();
    }
}

} // namespace
