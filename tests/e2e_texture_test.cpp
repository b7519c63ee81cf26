// Textures and cube maps on the real binary: every PNG and JPEG form reaching the shader with
// its values, which way up images and cube-map faces are, names and types, the files that
// cannot be loaded, and reloading under --watch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"
#include "image_writers.h"
#include "texture_images.h"

namespace {

const std::string flatVert = fixturePath("green.vert");

// Where the teapot is at frame 0, in the window's rows from the top: above and left of the
// middle, and so on. The shaders below split the window at its middle, x = 250 and y = 250.
constexpr int leftX = 215;
constexpr int rightX = 285;
constexpr int upperY = 240;
constexpr int lowerY = 285;

// Left of the middle the texel of the image's top rows, right of it one of its bottom rows
// (texel centres of a 16 x 16 image); above the middle its colour, below it its alpha.
const char formShader[] = "#version 120\n"
                          "uniform sampler2D tex;\n"
                          "void main() {\n"
                          "    float t = gl_FragCoord.x < 250.0 ? 15.5 / 16.0 : 0.5 / 16.0;\n"
                          "    vec4 c = texture2D(tex, vec2(4.5 / 16.0, t));\n"
                          "    gl_FragColor = gl_FragCoord.y >= 250.0 ? vec4(c.rgb, 1.0)\n"
                          "                                           : vec4(c.aaa, 1.0);\n"
                          "}\n";

struct Shown {
    Rgb topColour;
    Rgb bottomColour;
    int topAlpha;
    int bottomAlpha;
};

struct FormCase {
    const char *name;
    // One of the two is used: a PNG when png.colourType is set, otherwise the JPEG.
    bool jpeg;
    PngSpec png;
    JpegSpec jpg;
    Shown shown;
    int tolerance;
};

void PrintTo(const FormCase &c, std::ostream *out) {
    *out << c.name;
}

PngSpec png(int colourType, int bits, std::array<unsigned, 4> top, std::array<unsigned, 4> bottom,
            bool interlaced = false) {
    PngSpec spec;
    spec.colourType = colourType;
    spec.bits = bits;
    spec.top = top;
    spec.bottom = bottom;
    spec.interlaced = interlaced;
    return spec;
}

PngSpec withPalette(PngSpec spec, std::vector<unsigned> alphas = {}) {
    spec.palette = {{250, 20, 30}, {10, 240, 60}};
    spec.transparency = std::move(alphas);
    return spec;
}

PngSpec withTransparent(PngSpec spec, std::vector<unsigned> colour) {
    spec.transparency = std::move(colour);
    return spec;
}

JpegSpec jpeg(int channels, bool progressive, std::array<unsigned char, 3> top,
              std::array<unsigned char, 3> bottom) {
    JpegSpec spec;
    spec.channels = channels;
    spec.progressive = progressive;
    spec.top = top;
    spec.bottom = bottom;
    return spec;
}

Rgb grey(int v) {
    return {v, v, v};
}

// 16-bit samples whose nearest 8-bit value is not their high byte, so that an image cut to
// 8 bits by dropping the low byte shows: 0x64f0 reads 101 (not 100), 0x12f0 reads 19 (not 18).
constexpr unsigned a16 = 0x64f0;
constexpr unsigned b16 = 0x12f0;

const FormCase formCases[] = {
    {"PngGrey8", false, png(0, 8, {200}, {40}), {}, {grey(200), grey(40), 255, 255}, 0},
    {"PngGrey16", false, png(0, 16, {a16}, {b16}), {}, {grey(101), grey(19), 255, 255}, 0},
    {"PngGrey4", false, png(0, 4, {12}, {3}), {}, {grey(204), grey(51), 255, 255}, 0},
    {"PngGrey1", false, png(0, 1, {1}, {0}), {}, {grey(255), grey(0), 255, 255}, 0},
    {"PngGreyTransparentColour",
     false,
     withTransparent(png(0, 8, {200}, {40}), {40}),
     {},
     {grey(200), grey(40), 255, 0},
     0},
    {"PngGreyAlpha8",
     false,
     png(4, 8, {200, 100}, {40, 255}),
     {},
     {grey(200), grey(40), 100, 255},
     0},
    {"PngGreyAlpha16",
     false,
     png(4, 16, {a16, b16}, {b16, 0xffff}),
     {},
     {grey(101), grey(19), 19, 255},
     0},
    {"PngPalette8",
     false,
     withPalette(png(3, 8, {0}, {1})),
     {},
     {{250, 20, 30}, {10, 240, 60}, 255, 255},
     0},
    {"PngPalette2WithAlpha",
     false,
     withPalette(png(3, 2, {0}, {1}), {128, 255}),
     {},
     {{250, 20, 30}, {10, 240, 60}, 128, 255},
     0},
    {"PngRgb8",
     false,
     png(2, 8, {250, 120, 10}, {5, 60, 230}),
     {},
     {{250, 120, 10}, {5, 60, 230}, 255, 255},
     0},
    {"PngRgb16",
     false,
     png(2, 16, {a16, b16, 0xffff}, {0, a16, b16}),
     {},
     {{101, 19, 255}, {0, 101, 19}, 255, 255},
     0},
    {"PngRgbTransparentColour",
     false,
     withTransparent(png(2, 8, {250, 120, 10}, {5, 60, 230}), {5, 60, 230}),
     {},
     {{250, 120, 10}, {5, 60, 230}, 255, 0},
     0},
    {"PngRgba8",
     false,
     png(6, 8, {250, 120, 10, 77}, {5, 60, 230, 200}),
     {},
     {{250, 120, 10}, {5, 60, 230}, 77, 200},
     0},
    {"PngRgba16",
     false,
     png(6, 16, {a16, 0, 0xffff, b16}, {b16, a16, 0, a16}),
     {},
     {{101, 0, 255}, {19, 101, 0}, 19, 101},
     0},
    {"PngRgb8Interlaced",
     false,
     png(2, 8, {250, 120, 10}, {5, 60, 230}, true),
     {},
     {{250, 120, 10}, {5, 60, 230}, 255, 255},
     0},
    {"PngRgba16Interlaced",
     false,
     png(6, 16, {a16, 0, 0xffff, b16}, {b16, a16, 0, a16}, true),
     {},
     {{101, 0, 255}, {19, 101, 0}, 19, 101},
     0},
    // Quality 100 without subsampling: flat areas come back within a step or two.
    {"JpegBaseline",
     true,
     {},
     jpeg(3, false, {250, 120, 10}, {5, 60, 230}),
     {{250, 120, 10}, {5, 60, 230}, 255, 255},
     3},
    {"JpegProgressive",
     true,
     {},
     jpeg(3, true, {250, 120, 10}, {5, 60, 230}),
     {{250, 120, 10}, {5, 60, 230}, 255, 255},
     3},
    {"JpegGreyscale", true, {}, jpeg(1, false, {200}, {40}), {grey(200), grey(40), 255, 255}, 3},
};

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string text(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

class ImageForms : public testing::TestWithParam<FormCase> {};

TEST_P(ImageForms, ReachTheShaderWithTheirValuesTopRowsAtTOne) {
    const FormCase &c = GetParam();
    const TempDir dir;
    const std::string image = dir.path + (c.jpeg ? "/image.jpg" : "/image.png");
    if (c.jpeg) {
        writeJpeg(image, c.jpg);
    } else {
        writePng(image, c.png);
    }
    const std::string frag = dir.path + "/form.frag";
    writeFile(frag, formShader);
    const std::string picture = dir.path + "/frame.png";
    const Outcome result = runBinary(
        {"--texture", "tex=" + image, "--frame", "0", "--output", picture, flatVert, frag});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const PngFile shot = readPng(picture);
    ASSERT_TRUE(shot.complete);
    const Shown &want = c.shown;
    const Rgb topColour = shot.image.at(leftX, upperY);
    const Rgb bottomColour = shot.image.at(rightX, upperY);
    EXPECT_TRUE(near(topColour, want.topColour, c.tolerance)) << text(topColour);
    EXPECT_TRUE(near(bottomColour, want.bottomColour, c.tolerance)) << text(bottomColour);
    EXPECT_TRUE(near(shot.image.at(leftX, lowerY), grey(want.topAlpha), c.tolerance))
        << text(shot.image.at(leftX, lowerY));
    EXPECT_TRUE(near(shot.image.at(rightX, lowerY), grey(want.bottomAlpha), c.tolerance))
        << text(shot.image.at(rightX, lowerY));
}

INSTANTIATE_TEST_SUITE_P(Textures, ImageForms, testing::ValuesIn(formCases),
                         [](const testing::TestParamInfo<FormCase> &info) {
                             return std::string(info.param.name);
                         });

// The picture of a shader that reads tex near t = 1 left of the middle and near t = 0 right
// of it, with image as tex.
PngFile sampledNearTheEdges(const std::string &dir, const std::string &image) {
    const std::string frag = dir + "/edges.frag";
    writeFile(frag, "#version 120\n"
                    "uniform sampler2D tex;\n"
                    "void main() {\n"
                    "    float t = gl_FragCoord.x < 250.0 ? 0.97 : 0.03;\n"
                    "    gl_FragColor = texture2D(tex, vec2(0.5, t));\n"
                    "}\n");
    const std::string picture = dir + "/frame.png";
    const Outcome result = runBinary(
        {"--texture", "tex=" + image, "--frame", "0", "--output", picture, flatVert, frag});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return readPng(picture);
}

TEST(Textures, AnImageWithARedTopHalfReadsRedNearTOneAndBlueNearTZero) {
    const TempDir dir;
    const std::string image = dir.path + "/redblue.png";
    std::vector<std::array<unsigned char, 3>> pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            pixels.push_back(y < 32 ? std::array<unsigned char, 3>{255, 0, 0}
                                    : std::array<unsigned char, 3>{0, 0, 255});
        }
    }
    writeRgbPng(image, 64, 64, pixels);
    const PngFile shot = sampledNearTheEdges(dir.path, image);
    ASSERT_TRUE(shot.complete);
    EXPECT_TRUE(near(shot.image.at(leftX, upperY), Rgb{255, 0, 0}, 0))
        << text(shot.image.at(leftX, upperY));
    EXPECT_TRUE(near(shot.image.at(rightX, upperY), Rgb{0, 0, 255}, 0))
        << text(shot.image.at(rightX, upperY));
}

// A cube map's faces, each split in four: face f's quadrant q (0 top left, 1 top right, 2
// bottom left, 3 bottom right, as the image file shows it) is (40 f + 20, 60 q + 30, 200).
Rgb faceQuadrant(int face, int quadrant) {
    return {40 * face + 20, 60 * quadrant + 30, 200};
}

void writeFace(const std::string &path, int face) {
    std::vector<std::array<unsigned char, 3>> pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const Rgb c = faceQuadrant(face, (y < 8 ? 0 : 2) + (x < 8 ? 0 : 1));
            pixels.push_back({static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                              static_cast<unsigned char>(c.b)});
        }
    }
    writeRgbPng(path, 16, 16, pixels);
}

// The direction to the middle of each quadrant of each face, from the cube-map convention:
// standing inside the cube, a side face (±x, ±z) has its top row towards +y; +x has its left
// edge towards +z, -x towards -z, +z towards -x and -z towards +x (the faces are seen as
// from inside a left-handed cube, so that a sky set made for cube maps joins up); +y has its
// top row towards -z and -y towards +z, both with their left edge towards -x.
// Quadrant q is at (sc, tc): sc -0.5 left, +0.5 right; tc -0.5 top, +0.5 bottom.
std::string direction(int face, int quadrant) {
    const double sc = quadrant % 2 == 0 ? -0.5 : 0.5;
    const double tc = quadrant < 2 ? -0.5 : 0.5;
    double d[3] = {0, 0, 0};
    switch (face) {
    case 0:
        d[0] = 1, d[1] = -tc, d[2] = -sc;
        break;
    case 1:
        d[0] = -1, d[1] = -tc, d[2] = sc;
        break;
    case 2:
        d[0] = sc, d[1] = 1, d[2] = tc;
        break;
    case 3:
        d[0] = sc, d[1] = -1, d[2] = -tc;
        break;
    case 4:
        d[0] = sc, d[1] = -tc, d[2] = 1;
        break;
    default:
        d[0] = -sc, d[1] = -tc, d[2] = -1;
        break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "vec3(%.1f, %.1f, %.1f)", d[0], d[1], d[2]);
    return text;
}

// Each naming of a set's faces, and six files given in GL's order (written under the last
// set's names, in the option's order whatever their names).
const char *const faceNameSets[][6] = {{"px", "nx", "py", "ny", "pz", "nz"},
                                       {"posx", "negx", "posy", "negy", "posz", "negz"},
                                       {"right", "left", "top", "bottom", "front", "back"},
                                       {"right", "left", "top", "bot", "front", "back"},
                                       {"rt", "lf", "up", "dn", "ft", "bk"},
                                       {"a", "f", "b", "e", "c", "d"}};
constexpr int sixFiles = 5;

class CubeMapFaces : public testing::TestWithParam<int> {};

TEST_P(CubeMapFaces, EachDirectionReadsItsFacesQuadrantAsTheFileShowsIt) {
    const int set = GetParam();
    const TempDir dir;
    std::string given = dir.path + "/sky-{}.png";
    if (set == sixFiles) {
        given.clear();
    }
    for (int face = 0; face < 6; ++face) {
        const std::string file = dir.path + "/sky-" + faceNameSets[set][face] + ".png";
        writeFace(file, face);
        if (set == sixFiles) {
            given += (face == 0 ? "" : ",") + file;
        }
    }
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(faceNameSets[0][face]);
        // The window's quadrants show the face's quadrants.
        const std::string frag = dir.path + "/cube.frag";
        writeFile(frag, "#version 120\n"
                        "uniform samplerCube sky;\n"
                        "void main() {\n"
                        "    bool left = gl_FragCoord.x < 250.0, top = gl_FragCoord.y >= 250.0;\n"
                        "    vec3 d = top ? (left ? " +
                            direction(face, 0) + " : " + direction(face, 1) +
                            ")\n"
                            "                 : (left ? " +
                            direction(face, 2) + " : " + direction(face, 3) +
                            ");\n"
                            "    gl_FragColor = textureCube(sky, d);\n"
                            "}\n");
        const std::string picture = dir.path + "/frame.png";
        const Outcome result = runBinary(
            {"--cubemap", "sky=" + given, "--frame", "0", "--output", picture, flatVert, frag});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const PngFile shot = readPng(picture);
        ASSERT_TRUE(shot.complete);
        const int xs[2] = {leftX, rightX};
        const int ys[2] = {upperY, lowerY};
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const Rgb seen = shot.image.at(xs[quadrant % 2], ys[quadrant / 2]);
            EXPECT_TRUE(near(seen, faceQuadrant(face, quadrant), 0))
                << "quadrant " << quadrant << ": " << text(seen);
        }
    }
}

const char *const faceSetNames[] = {"PxNames",  "PosxNames", "RightNames",
                                    "BotNames", "RtNames",   "SixFiles"};

INSTANTIATE_TEST_SUITE_P(Textures, CubeMapFaces, testing::Range(0, sixFiles + 1),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(faceSetNames[info.param]);
                         });

// A face under none of the names: the message lists every name tried. Six files given that
// are not six: how many were given.
TEST(Textures, AMissingFaceNamesEveryFileTriedAndAListMustBeSix) {
    const TempDir dir;
    const char *const present[] = {"rt", "lf", "up", "ft", "bk"};
    for (const char *name : present) {
        writeFace(dir.path + "/sky-" + name + ".png", 0);
    }
    const std::string pattern = dir.path + "/sky-{}.png";
    const std::string d = dir.path + "/sky-";
    const struct {
        std::string given;
        std::string message;
    } cases[] = {
        {pattern, pattern + ": no file for the cube map's -y face: tried " + d + "ny.png, " + d +
                      "negy.png, " + d + "bottom.png, " + d + "bot.png and " + d + "dn.png"},
        {d + "rt.png," + d + "lf.png",
         d + "rt.png," + d + "lf.png" +
             ": a cube map of six files names them in the order +x,-x,+y,-y,+z,-z, apart by "
             "commas: 2 are given"},
        {d + "rt.png," + d + "lf.png," + d + "up.png," + d + "dn.png," + d + "ft.png," + d +
             "bk.png",
         d + "dn.png: No such file or directory"},
    };
    const std::string frag = dir.path + "/cube.frag";
    writeFile(frag, "#version 120\nuniform samplerCube sky;\n"
                    "void main() { gl_FragColor = textureCube(sky, vec3(1.0, 0.0, 0.0)); }\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        const Outcome result =
            runBinary({"--cubemap", "sky=" + c.given, "--check", flatVert, frag});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "shader-viewer: " + c.message + "\n");
    }
}

// A flat 4 x 4 PNG of one colour.
void writeFlat(const std::string &path, std::array<unsigned char, 3> colour) {
    writeRgbPng(path, 4, 4, std::vector<std::array<unsigned char, 3>>(16, colour));
}

// The sum of three images, each in its own channel: a and b flat images, c a cube map; the
// names declared in another order than the options give them.
const char threeSamplersShader[] =
    "#version 120\n"
    "uniform samplerCube c;\n"
    "uniform sampler2D b;\n"
    "uniform sampler2D a;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(a, vec2(0.5)) + texture2D(b, vec2(0.5))\n"
    "                 + textureCube(c, vec3(1.0, 0.0, 0.0));\n"
    "}\n";

// A run of threeSamplersShader whose three images are (200, 0, 0), (0, 150, 0) and (0, 0, 100).
void expectThreeSamplersRead(const Outcome &result, const std::string &picture) {
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const PngFile shot = readPng(picture);
    ASSERT_TRUE(shot.complete);
    EXPECT_TRUE(near(shot.image.at(250, 250), Rgb{200, 150, 100}, 0))
        << text(shot.image.at(250, 250));
}

TEST(Textures, EachSamplerReadsTheImageGivenByItsName) {
    const TempDir dir;
    writeFlat(dir.path + "/a.png", {200, 0, 0});
    writeFlat(dir.path + "/b.png", {0, 150, 0});
    for (int face = 0; face < 6; ++face) {
        writeFlat(dir.path + "/c-" + std::string("pnpnpn").substr(face, 1) +
                      std::string("xxyyzz").substr(face, 1) + ".png",
                  {0, 0, 100});
    }
    const std::string frag = dir.path + "/three.frag";
    writeFile(frag, threeSamplersShader);
    const std::string picture = dir.path + "/frame.png";
    const Outcome result =
        runBinary({"--texture", "a=" + dir.path + "/a.png", "--cubemap",
                   "c=" + dir.path + "/c-{}.png", "--texture=b=" + dir.path + "/b.png", "--frame",
                   "0", "--output", picture, flatVert, frag});
    expectThreeSamplersRead(result, picture);
}

// Images given as values: in a uniforms file, a relative name is the file's neighbour, so the
// file works from any folder; on the command line it is the current folder's.
TEST(Textures, AUniformsFileGivesImagesByNameBesideItsOwnFolder) {
    const TempDir dir;
    std::filesystem::create_directory(dir.path + "/set");
    writeFlat(dir.path + "/set/a.png", {200, 0, 0});
    writeFlat(dir.path + "/b.png", {0, 150, 0});
    for (const char *face : {"px", "nx", "py", "ny", "pz", "nz"}) {
        writeFlat(dir.path + "/set/c-" + face + ".png", {0, 0, 100});
    }
    writeFile(dir.path + "/set/images.uniforms", "# images are values too\n"
                                                 "a = @texture a.png\n"
                                                 "c = @cubemap c-{}.png\n");
    const std::string frag = dir.path + "/three.frag";
    writeFile(frag, threeSamplersShader);
    const std::string picture = dir.path + "/frame.png";
    const Outcome result = runBinary({"--uniforms", dir.path + "/set/images.uniforms", "--uniform",
                                      "b=@texture " + dir.path + "/b.png", "--frame", "0",
                                      "--output", picture, flatVert, frag});
    expectThreeSamplersRead(result, picture);

    // Six files apart by commas: each of them the file's neighbour.
    writeFile(dir.path + "/set/six.uniforms",
              "a = @texture a.png\n"
              "c = @cubemap c-px.png,c-nx.png,c-py.png,c-ny.png,c-pz.png,c-nz.png\n");
    const Outcome six = runBinary({"--uniforms", dir.path + "/set/six.uniforms", "--uniform",
                                   "b=@texture " + dir.path + "/b.png", "--frame", "0", "--output",
                                   picture, flatVert, frag});
    expectThreeSamplersRead(six, picture);

    // A line of the file in error names the file and its line.
    writeFile(dir.path + "/set/bad.uniforms", "\nc = @cubemap c-{}-{}.png\na = @texture\n");
    const Outcome bad =
        runBinary({"--uniforms", dir.path + "/set/bad.uniforms", "--check", flatVert, frag});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find(dir.path + "/set/bad.uniforms:2: a cube map's PATTERN may hold {} once"),
              std::string::npos)
        << bad.err;
}

// Options and uniforms files apply in the order given, images as other values: of two images
// given to one sampler, the later one is read, whichever way each was given.
TEST(Textures, OfTwoImagesForOneSamplerTheLaterIsRead) {
    const TempDir dir;
    writeFlat(dir.path + "/red.png", {200, 0, 0});
    writeFlat(dir.path + "/green.png", {0, 150, 0});
    writeFile(dir.path + "/red.uniforms", "a = @texture red.png\n");
    writeFile(dir.path + "/green.uniforms", "a = @texture green.png\n");
    const std::string frag = dir.path + "/one.frag";
    writeFile(frag, "#version 120\n"
                    "uniform sampler2D a;\n"
                    "void main() { gl_FragColor = texture2D(a, vec2(0.5)); }\n");
    const std::vector<std::string> redOption = {"--texture", "a=" + dir.path + "/red.png"};
    const std::vector<std::string> greenOption = {"--texture", "a=" + dir.path + "/green.png"};
    const std::vector<std::string> redFile = {"--uniforms", dir.path + "/red.uniforms"};
    const std::vector<std::string> greenFile = {"--uniforms", dir.path + "/green.uniforms"};
    const std::vector<std::string> redValue = {"--uniform", "a=@texture " + dir.path + "/red.png"};
    struct Case {
        std::vector<std::string> first;
        std::vector<std::string> second;
        Rgb read;
    };
    const Case cases[] = {
        {redFile, greenOption, {0, 150, 0}},   {greenOption, redFile, {200, 0, 0}},
        {redOption, greenOption, {0, 150, 0}}, {redFile, greenFile, {0, 150, 0}},
        {redValue, greenOption, {0, 150, 0}},  {greenOption, redValue, {200, 0, 0}}};
    for (const Case &c : cases) {
        std::vector<std::string> args = c.first;
        args.insert(args.end(), c.second.begin(), c.second.end());
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2] + " " + args[3]);
        const std::string picture = dir.path + "/frame.png";
        args.insert(args.end(), {"--frame", "0", "--output", picture, flatVert, frag});
        const Outcome result = runBinary(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(near(readPng(picture).image.at(250, 250), c.read, 0))
            << text(readPng(picture).image.at(250, 250));
    }
}

// A sampler given no image reads black even when another sampler's image sits on unit 0, where
// it would otherwise read: and a 2D sampler and a cube map sharing a unit would fail every
// draw.
TEST(Textures, ASamplerGivenNoImageReadsBlackBesideOnesThatAreGiven) {
    const TempDir dir;
    for (const char *face : {"px", "nx", "py", "ny", "pz", "nz"}) {
        writeFlat(dir.path + "/c-" + std::string(face) + ".png", {0, 0, 100});
    }
    const std::string frag = dir.path + "/two.frag";
    writeFile(frag, "#version 120\n"
                    "uniform samplerCube c;\n"
                    "uniform sampler2D none;\n"
                    "void main() {\n"
                    "    gl_FragColor = texture2D(none, vec2(0.5)) + vec4(0.0, 0.2, 0.0, 1.0)\n"
                    "                 + textureCube(c, vec3(1.0, 0.0, 0.0));\n"
                    "}\n");
    const std::string picture = dir.path + "/frame.png";
    const Outcome result = runBinary({"--cubemap", "c=" + dir.path + "/c-{}.png", "--frame", "0",
                                      "--output", picture, flatVert, frag});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const PngFile shot = readPng(picture);
    ASSERT_TRUE(shot.complete);
    EXPECT_TRUE(near(shot.image.at(250, 250), Rgb{0, 51, 100}, 1)) << text(shot.image.at(250, 250));
    const Outcome check =
        runBinary({"--cubemap", "c=" + dir.path + "/c-{}.png", "--check", flatVert, frag});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.err, frag + ":3: note: sampler 'none' is given no image; it reads black\n");
}

// In an array of samplers each element is given an image or not: --check notes the ones that
// read black, by the element's name, and not the others.
TEST(Textures, CheckNotesEachElementOfASamplerArrayGivenNoImage) {
    const TempDir dir;
    writeFlat(dir.path + "/a.png", {200, 0, 0});
    const std::string frag = dir.path + "/maps.frag";
    writeFile(frag,
              "#version 120\n"
              "uniform sampler2D maps[3];\n"
              "void main() {\n"
              "    gl_FragColor = texture2D(maps[0], vec2(0.5)) + texture2D(maps[1], vec2(0.5))\n"
              "                 + texture2D(maps[2], vec2(0.5));\n"
              "}\n");
    const Outcome check =
        runBinary({"--texture", "maps[1]=" + dir.path + "/a.png", "--check", flatVert, frag});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.err, frag + ":2: note: sampler 'maps[0]' is given no image; it reads black\n" +
                             frag +
                             ":2: note: sampler 'maps[2]' is given no image; it reads black\n");
}

TEST(Textures, ANameTheProgramLacksIsAWarningAndAnotherTypeAnError) {
    const TempDir dir;
    writeFlat(dir.path + "/a.png", {200, 0, 0});
    const std::string frag = dir.path + "/kinds.frag";
    writeFile(frag, "#version 120\n"
                    "uniform sampler2D tex;\n"
                    "uniform vec4 tint;\n"
                    "void main() { gl_FragColor = texture2D(tex, vec2(0.5)) + tint; }\n");
    const std::string image = dir.path + "/a.png";
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string err;
    };
    // --check's notes on what gets nothing, at the declarations.
    const std::string texNote =
        frag + ":2: note: sampler 'tex' is given no image; it reads black\n";
    const std::string tintNote = frag + ":3: note: uniform 'tint' is given no value; it reads 0\n";
    const Case cases[] = {
        {{"--texture", "tex=" + image}, 0, tintNote},
        {{"--texture", "missing=" + image},
         0,
         "shader-viewer: warning: --texture: the program has no active uniform 'missing' "
         "(--texture missing=" +
             image + " is not used)\n" + texNote + tintNote},
        // The error is said once: no note that tint is given nothing.
        {{"--texture", "tint=" + image},
         1,
         "shader-viewer: --texture: uniform 'tint' is declared vec4, not sampler2D or sampler1D, "
         "and cannot take the image " +
             image + "\n" + texNote},
        {{"--cubemap", "tex=" + dir.path + "/{}.png"},
         1,
         // The faces are missing too: the first is said, and the cube map reads black.
         "shader-viewer: " + dir.path + "/{}.png: no file for the cube map's +x face: tried " +
             dir.path + "/px.png, " + dir.path + "/posx.png, " + dir.path + "/right.png and " +
             dir.path +
             "/rt.png\n"
             "shader-viewer: --cubemap: uniform 'tex' is declared sampler2D, not samplerCube, and "
             "cannot take the cube map " +
             dir.path + "/{}.png\n" + tintNote},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options[1]);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--check", flatVert, frag});
        const Outcome result = runBinary(args);
        EXPECT_EQ(result.exitCode, c.status);
        EXPECT_EQ(result.err, c.err);
    }
}

// Files that cannot be loaded, each class once.
struct BadFile {
    const char *name;
    // Makes the file in dir and returns its path (or the pattern given).
    std::string (*make)(const std::string &dir);
    // What follows "shader-viewer: FILE: ", "{dir}" standing for the folder.
    const char *reason;
    // The sampler it is given to, and the file the message names when it is not the one
    // given (a stack's slice): in dir.
    const char *sampler = "sampler2D";
    const char *fileInError = nullptr;
};

// Blocks of BC1, flat: levels of 16 x 16 pixels and below.
std::vector<unsigned char> bc1Data(int blocks) {
    std::vector<unsigned char> data;
    for (int b = 0; b < blocks; ++b) {
        const std::vector<unsigned char> block =
            bc1Block(rgb565(10, 20, 30), rgb565(10, 20, 30), std::array<int, 16>{});
        data.insert(data.end(), block.begin(), block.end());
    }
    return data;
}

std::string bc1Dds(const std::string &path, int mipmaps, int blocks) {
    DdsSpec spec;
    spec.fourCc = "DXT1";
    spec.mipmaps = mipmaps;
    spec.data = bc1Data(blocks);
    writeBytes(path, ddsFile(spec));
    return path;
}

std::string goodPng(const std::string &dir) {
    std::string path = dir + "/good.png";
    writeFlat(path, {10, 20, 30});
    return path;
}

// A 1 x 1 PNG whose header says width x height, its pixels following as they are.
std::string claimingPng(const std::string &path, unsigned width, unsigned height) {
    PngSpec spec;
    spec.width = spec.height = 1;
    writePng(path, spec);
    std::vector<unsigned char> bytes = readBytes(path);
    // IHDR's width and height, big-endian, after the signature and the chunk's length and type.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    // The chunk's CRC over its type and data, so that the header is taken as valid.
    unsigned crc = 0xffffffffU;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
        }
    }
    crc ^= 0xffffffffU;
    for (int i = 0; i < 4; ++i) {
        bytes[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    writeBytes(path, bytes);
    return path;
}

const BadFile badFiles[] = {
    {"Missing", [](const std::string &dir) { return dir + "/missing.png"; },
     "No such file or directory"},
    {"Directory", [](const std::string &dir) { return dir; }, "a directory, not an image file"},
    {"Empty",
     [](const std::string &dir) {
         writeBytes(dir + "/empty.png", {});
         return dir + "/empty.png";
     },
     "the file is empty"},
    {"OtherFormat",
     [](const std::string &dir) {
         writeBytes(dir + "/image.tif", {'I', 'I', '*', 0, 8, 0, 0, 0});
         return dir + "/image.tif";
     },
     "not an image of a format textures are read from (PNG, JPEG, BMP, TGA, PNM, Radiance HDR, "
     "GIF, PSD, DDS)"},
    {"TruncatedPng",
     [](const std::string &dir) {
         std::string path = goodPng(dir);
         std::vector<unsigned char> bytes = readBytes(path);
         bytes.resize(bytes.size() - 20);
         writeBytes(path, bytes);
         return path;
     },
     "the PNG file ends early (truncated)"},
    {"CorruptPng",
     [](const std::string &dir) {
         std::string path = goodPng(dir);
         std::vector<unsigned char> bytes = readBytes(path);
         // A byte of the compressed pixels' own checksum: zlib finds the damage before the
         // chunk's CRC is read.
         bytes[bytes.size() - 20] ^= 0x55;
         writeBytes(path, bytes);
         return path;
     },
     "corrupt PNG data: IDAT: incorrect data check"},
    {"TruncatedJpeg",
     [](const std::string &dir) {
         std::string path = dir + "/cut.jpg";
         writeJpeg(path, jpeg(3, false, {1, 2, 3}, {4, 5, 6}));
         std::vector<unsigned char> bytes = readBytes(path);
         // The end of the scan's data and the end-of-image marker.
         bytes.resize(bytes.size() - 8);
         writeBytes(path, bytes);
         return path;
     },
     "corrupt JPEG data: Premature end of JPEG file"},
    {"TooLarge",
     [](const std::string &dir) { return claimingPng(dir + "/huge.png", 100000, 100000); },
     "100000 x 100000 pixels is larger than the viewer's limit of 16384 pixels a side"},
    {"TooManyBytes",
     [](const std::string &dir) { return claimingPng(dir + "/wide.png", 16384, 16384); },
     "16384 x 16384 pixels take 768 MiB decoded, more than the 256 MiB allowed for one image"},
    // 16 x 16 of BC1 takes 16 blocks of 8 bytes; the last two missing.
    {"TruncatedBlocks", [](const std::string &dir) { return bc1Dds(dir + "/cut.dds", 0, 14); },
     "the DDS file ends early (truncated): its BC1 image takes 128 bytes, the file holds 112"},
    {"CorruptBlockHeader",
     [](const std::string &dir) { return bc1Dds(dir + "/levels.dds", 9, 21); },
     "corrupt DDS header: it names 9 mipmap levels, more than the 5 of a 16 x 16 image"},
    // Five levels named: 16 + 4 + 1 + 1 + 1 blocks; the file holds the first three.
    {"ShortMipmapChain", [](const std::string &dir) { return bc1Dds(dir + "/chain.dds", 5, 21); },
     "the DDS file holds 3 of the 5 mipmap levels its header names (its mipmap chain is cut "
     "short)"},
    {"StackSlicesOfTwoSizes",
     [](const std::string &dir) {
         writeFlat(dir + "/slice0.png", {10, 20, 30});
         writeRgbPng(dir + "/slice1.png", 8, 8,
                     std::vector<std::array<unsigned char, 3>>(64, {10, 20, 30}));
         return dir + "/slice{}.png";
     },
     "the slices of a stack must all be of one size: this one is 8 x 8, {dir}/slice0.png is 4 x 4",
     "sampler3D", "slice1.png"},
    {"PanoramaNotTwoToOne",
     [](const std::string &dir) {
         writeRgbPng(dir + "/sky.png", 30, 20,
                     std::vector<std::array<unsigned char, 3>>(600, {10, 20, 30}));
         return dir + "/sky.png";
     },
     "30 x 20 pixels: a cube map from one image takes an equirectangular panorama of 2:1, a "
     "horizontal cross of 4:3 or a vertical cross of 3:4",
     "samplerCube"},
};

void PrintTo(const BadFile &c, std::ostream *out) {
    *out << c.name;
}

class BadImages : public testing::TestWithParam<BadFile> {};

TEST_P(BadImages, OneLineNamingTheFileCheckFailsFramesWriteNothingTheViewerShowsBlack) {
    const BadFile &c = GetParam();
    const TempDir dir;
    const std::string image = c.make(dir.path);
    const std::string frag = dir.path + "/lit.frag";
    const std::string sampler = c.sampler;
    const std::string read = sampler == "sampler3D"     ? "texture3D(tex, vec3(0.5))"
                             : sampler == "samplerCube" ? "textureCube(tex, vec3(1.0, 0.0, 0.0))"
                                                        : "texture2D(tex, vec2(0.5))";
    const std::string option = sampler == "samplerCube" ? "--cubemap" : "--texture";
    // The sampler's value plus a little green, so that black shows as the teapot's shape.
    writeFile(frag, "#version 120\n"
                    "uniform " +
                        sampler +
                        " tex;\n"
                        "void main() {\n"
                        "    gl_FragColor = " +
                        read +
                        " + vec4(0.0, 0.25, 0.0, 1.0);\n"
                        "}\n");
    std::string reason = c.reason;
    if (reason.find("{dir}") != std::string::npos) {
        reason.replace(reason.find("{dir}"), 5, dir.path);
    }
    const std::string named = c.fileInError != nullptr ? dir.path + "/" + c.fileInError : image;
    const std::string line = "shader-viewer: " + named + ": " + reason + "\n";

    const Outcome check = runBinary({option, "tex=" + image, "--check", flatVert, frag});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.err, line);

    const std::string output = dir.path + "/out";
    mkdir(output.c_str(), 0755);
    const Outcome frames = runBinary({option, "tex=" + image, "--frames", "0:2", "--output",
                                      output + "/f%d.png", flatVert, frag});
    EXPECT_EQ(frames.exitCode, 1);
    EXPECT_EQ(frames.err, line + "shader-viewer: 1 input error; no files written\n");
    EXPECT_TRUE(filesIn(output).empty());

    Viewer viewer({option, "tex=" + image, flatVert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture([](const Image &shot) {
        const Rgb c = shot.at(250, 250);
        return c.r == 0 && c.b == 0 && c.g > 50 && c.g < 80;
    })) << "the sampler reads black";
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardError(), line);
}

INSTANTIATE_TEST_SUITE_P(Textures, BadImages, testing::ValuesIn(badFiles),
                         [](const testing::TestParamInfo<BadFile> &info) {
                             return std::string(info.param.name);
                         });

TEST(Textures, MalformedOptionsAreUsageErrorsWithoutADisplay) {
    const char *const values[][2] = {
        {"--texture", "tex"},          {"--texture", "=a.png"},      {"--texture", "tex="},
        {"--texture", "my tex=a.png"}, {"--texture", "v=s{}{}.png"}, {"--cubemap", "sky={}/{}.png"},
    };
    for (const auto &value : values) {
        SCOPED_TRACE(value[1]);
        // No display: a usage error must be found before one is needed.
        Viewer viewer({value[0], value[1], flatVert, flatVert}, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(10000), 2);
        const std::string err = viewer.standardError();
        EXPECT_EQ(err.rfind(usageLine(), 0), 0u) << err;
        EXPECT_NE(err.find(std::string("shader-viewer: bad value for ") + value[0]),
                  std::string::npos)
            << err;
    }
}

bool centreIs(const Image &shot, Rgb colour) {
    return near(shot.at(250, 250), colour, 2);
}

// Under --watch a uniforms file's image lines are read at start-up only: a save that changes
// one says so, a save that only moves one (a line added above it) does not.
TEST(Textures, UnderWatchOnlyAChangedImageLineIsWarnedOf) {
    const TempDir dir;
    writeFlat(dir.path + "/tex.png", {200, 0, 0});
    writeFlat(dir.path + "/other.png", {0, 0, 180});
    const std::string uniforms = dir.path + "/images.uniforms";
    writeFile(uniforms, "tex = @texture tex.png\n");
    const std::string frag = dir.path + "/flat.frag";
    writeFile(frag, "#version 120\n"
                    "uniform sampler2D tex;\n"
                    "void main() { gl_FragColor = texture2D(tex, vec2(0.5)); }\n");
    Viewer viewer({"--watch", "--uniforms", uniforms, flatVert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, {200, 0, 0}); }));
    const std::string changed = "shader-viewer: " + uniforms + " changed: ";
    const auto waitForChanges = [&](size_t count) {
        for (int waited = 0; waited < 10000; waited += 20) {
            const std::string err = viewer.standardError();
            size_t found = 0;
            for (size_t at = err.find(changed); at != std::string::npos;
                 at = err.find(changed, at + 1)) {
                ++found;
            }
            if (found >= count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    const std::string warning =
        "warning: @texture, @cubemap, @noise3d and @material lines are read at start-up";
    writeFile(uniforms, "# the same image, a line lower\ntex = @texture tex.png\n");
    ASSERT_TRUE(waitForChanges(1)) << viewer.standardError();
    EXPECT_EQ(viewer.standardError().find(warning), std::string::npos) << viewer.standardError();
    writeFile(uniforms, "# another image\ntex = @texture other.png\n");
    ASSERT_TRUE(waitForChanges(2)) << viewer.standardError();
    EXPECT_NE(viewer.standardError().find(warning), std::string::npos) << viewer.standardError();
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
}

TEST(Textures, UnderWatchAChangedImageIsReloadedWithoutARebuildAndABadOneKeepsTheLast) {
    const TempDir dir;
    const std::string image = dir.path + "/tex.png";
    writeFlat(image, {200, 0, 0});
    const std::string frag = dir.path + "/flat.frag";
    writeFile(frag, "#version 120\n"
                    "uniform sampler2D tex;\n"
                    "void main() { gl_FragColor = texture2D(tex, vec2(0.5)); }\n");
    Viewer viewer({"--watch", "--texture", "tex=" + image, flatVert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, {200, 0, 0}); }));

    // Written beside it and renamed over, as most editors and tools save.
    writeFlat(dir.path + "/new.png", {0, 0, 180});
    std::filesystem::rename(dir.path + "/new.png", image);
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, {0, 0, 180}); }));

    // Cut short in place: said, and the blue image stays.
    std::vector<unsigned char> bytes = readBytes(image);
    bytes.resize(bytes.size() / 2);
    writeBytes(image, bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(centreIs(viewer.grab(), {0, 0, 180}));

    writeFlat(image, {0, 160, 0});
    EXPECT_TRUE(viewer.waitForPicture([](const Image &s) { return centreIs(s, {0, 160, 0}); }));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    const std::string err = viewer.standardError();
    // Start-up's build, then three loads and no build: the program stays the one built at
    // start-up.
    const std::string changed = "shader-viewer: " + image + " changed: ";
    std::vector<std::string> lines;
    for (size_t at = 0; at < err.size();) {
        const size_t end = err.find('\n', at);
        lines.push_back(err.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u) << err;
    EXPECT_NE(lines[0].find(" built at start-up: ok (build "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind(changed + "ok (load ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(changed + "cannot load it, the last good image stays (load ", 0), 0u)
        << lines[2];
    EXPECT_EQ(lines[3], "shader-viewer: " + image + ": the PNG file ends early (truncated)");
    EXPECT_EQ(lines[4].rfind(changed + "ok (load ", 0), 0u) << lines[4];
    EXPECT_EQ(err.find("(build", lines[0].size()), std::string::npos) << err;
}

} // namespace

namespace {

// Every kind of sampler given no image reads black from a unit of its own kind, in every mode
// but the plain run (whose calls stay as they were): no GL error in frames, the teapot drawn
// on screen, --check's notes saying which kinds cannot be given an image yet. The sampler
// clash of a 2D sampler and a cube map on unit 0 is gone too.
TEST(Textures, EverySamplerKindGivenNoImageReadsBlackWithNoGlErrorInEveryMode) {
    const TempDir dir;
    const std::string every = fixturePath("every_sampler.frag");
    // The cube-map array kinds need GLSL 4.00, which Mesa's softpipe does not offer.
    const Outcome probe = runBinary({"--check", flatVert, every});
    if (probe.err.find("GLSL 4.00 is not supported") != std::string::npos) {
        GTEST_SKIP() << "the driver has no GLSL 4.00, which the cube-map array samplers need";
    }
    for (const std::string &frag : {every, fixturePath("sampler_clash.frag")}) {
        SCOPED_TRACE(frag);
        const std::string picture = dir.path + "/kinds.png";
        const Outcome frame = runBinary({"--frame", "0", "--output", picture, flatVert, frag});
        ASSERT_EQ(frame.exitCode, 0) << frame.err;
        // One warning naming them, and no GL error.
        EXPECT_EQ(frame.err.rfind("shader-viewer: warning: samplers '", 0), 0u) << frame.err;
        EXPECT_EQ(std::count(frame.err.begin(), frame.err.end(), '\n'), 1) << frame.err;
        const Rgb centre = readPng(picture).image.at(250, 250);
        EXPECT_TRUE(near(centre, frag == every ? Rgb{0, 51, 0} : Rgb{0, 0, 0}, 1)) << text(centre);
    }
    // An image for the 2D sampler beside all the others.
    writeFlat(dir.path + "/red.png", {200, 0, 0});
    const std::string picture = dir.path + "/given.png";
    const Outcome given = runBinary({"--texture", "s2=" + dir.path + "/red.png", "--frame", "0",
                                     "--output", picture, flatVert, every});
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_TRUE(near(readPng(picture).image.at(250, 250), Rgb{200, 51, 0}, 1));

    const Outcome check = runBinary({"--check", flatVert, every});
    EXPECT_EQ(check.exitCode, 0);
    const auto noted = [&](int line, const std::string &name, const std::string &kind) {
        return check.err.find(every + ":" + std::to_string(line) + ": note: sampler '" + name +
                              "' is given no image; it reads black" + kind + "\n") !=
               std::string::npos;
    };
    // sampler1D and sampler3D take images (an image's top row; a stack, or @noise3d).
    EXPECT_TRUE(noted(4, "s1", "")) << check.err;
    EXPECT_TRUE(noted(5, "s2", ""));
    EXPECT_TRUE(noted(6, "s3", ""));
    EXPECT_TRUE(noted(7, "sc", ""));
    EXPECT_TRUE(noted(13, "sms", " (a sampler2DMS cannot be given an image yet)"));
    EXPECT_TRUE(noted(19, "s2as", " (a sampler2DArrayShadow cannot be given an image yet)"));
    EXPECT_TRUE(noted(28, "ub", " (a usamplerBuffer cannot be given an image yet)"));
    EXPECT_EQ(std::count(check.err.begin(), check.err.end(), '\n'), 25) << check.err;

    // On screen, under --watch and with an option of another kind.
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{"--watch"}, std::vector<std::string>{"--mesh", "teapot"}}) {
        SCOPED_TRACE(options[0]);
        std::vector<std::string> args = options;
        args.insert(args.end(), {flatVert, every});
        Viewer viewer(args);
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
            return near(image.at(250, 250), Rgb{0, 51, 0}, 1);
        })) << "the teapot is drawn";
        viewer.type("Escape");
        EXPECT_EQ(viewer.waitForExitCode(10000), 0);
        EXPECT_EQ(viewer.standardError().find("error"), std::string::npos)
            << viewer.standardError();
    }
}

} // namespace
