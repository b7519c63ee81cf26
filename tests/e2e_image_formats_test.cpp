// The formats beyond PNG and JPEG on the real binary: each reaches the shader with its values,
// its top rows at t = 1; DDS's blocks both kept compressed and decoded (the driver's formats
// turned off); the cube-map forms giving one picture; the 3D and 1D textures a procedural
// shader reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_viewer.h"
#include "image_writers.h"
#include "png_file.h"
#include "texture_images.h"

namespace {

// Makes small images of known values in memory, writes them to a temporary directory, has the
// viewer draw one frame to a PNG and compares pixels of that PNG with the values put in. The
// single-image forms share one test driven by the table formatCases, while cube maps, volumes and
// ramps have tests of their own with their own shaders. The exit status is asserted before a
// picture is read, so a failed run stops the test there. The fragment shaders written here work
// from gl_FragCoord and take no varyings, so this one vertex shader serves them all; the marble
// example brings its own pair.
const std::string flatVert = fixturePath("green.vert");

// Left of the middle a texel of the image's top rows, right of it one of its bottom rows;
// above the middle its colour, below it its alpha (as the PNG and JPEG table reads them).
const char formShader[] = "#version 120\n"
                          "uniform sampler2D tex;\n"
                          "void main() {\n"
                          "    float t = gl_FragCoord.x < 250.0 ? 15.5 / 16.0 : 0.5 / 16.0;\n"
                          "    vec4 c = texture2D(tex, vec2(4.5 / 16.0, t));\n"
                          "    gl_FragColor = gl_FragCoord.y >= 250.0 ? vec4(c.rgb, 1.0)\n"
                          "                                           : vec4(c.aaa, 1.0);\n"
                          "}\n";

using Colour = std::array<unsigned, 4>;

// 16 x 16: rows 0 to 7 top, the rest bottom.
TestImage halves(int channels, Colour top, Colour bottom, int bits = 8) {
    // Samples go in row by row from the top, the channels of a texel side by side. At most 4
    // channels fit a Colour; one given fewer values, such as {200}, has zeros in the rest, which a
    // one-channel image never reads.
    TestImage image;
    image.channels = channels;
    image.bits = bits;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            for (int c = 0; c < channels; ++c) {
                image.samples.push_back((y < 8 ? top : bottom)[static_cast<std::size_t>(c)]);
            }
        }
    }
    return image;
}

// Takes its two palette entries from column 0 of the first and last rows, so it suits only
// pictures made of two plain halves. The image needs three channels of 8 bits, since each sample
// is cast to a byte.
std::vector<unsigned char> gifOf(const TestImage &image) {
    std::vector<std::array<unsigned char, 3>> palette = {
        {static_cast<unsigned char>(image.at(0, 0, 0)),
         static_cast<unsigned char>(image.at(0, 0, 1)),
         static_cast<unsigned char>(image.at(0, 0, 2))},
        {static_cast<unsigned char>(image.at(0, 15, 0)),
         static_cast<unsigned char>(image.at(0, 15, 1)),
         static_cast<unsigned char>(image.at(0, 15, 2))}};
    // The top eight rows the first colour, the rest the second.
    std::vector<unsigned char> indices(256, 1);
    // 8 rows of 16 texels are the first 128 of the 256 indices.
    std::fill(indices.begin(), indices.begin() + 128, 0);
    return gifFile(16, 16, palette, indices);
}

// A DDS of 16 x 16 whose top eight rows are top's blocks and the rest bottom's.
std::vector<unsigned char> blockDds(const std::string &fourCc, std::uint32_t dxgi,
                                    const std::vector<unsigned char> &top,
                                    const std::vector<unsigned char> &bottom) {
    DdsSpec spec;
    spec.fourCc = fourCc;
    spec.dxgi = dxgi;
    // Blocks cover 4 x 4 texels, so 16 x 16 takes four rows of four. Blocks 0 to 7 are the upper
    // two block rows, which are texel rows 0 to 7.
    for (int b = 0; b < 16; ++b) {
        const std::vector<unsigned char> &block = b < 8 ? top : bottom;
        spec.data.insert(spec.data.end(), block.begin(), block.end());
    }
    return ddsFile(spec);
}

// A BC3 block is 16 bytes, the 8 of alpha first and then the 8 of colour, so the order of the two
// parts matters. Both endpoints of each part are equal and the texel indices are all zero, which
// makes every texel the first endpoint.
std::vector<unsigned char> bc3Block(unsigned char alpha, std::uint16_t colour) {
    std::vector<unsigned char> block = bc4Block(alpha, alpha, std::array<int, 16>{});
    const std::vector<unsigned char> rgb = bc1Block(colour, colour, std::array<int, 16>{});
    block.insert(block.end(), rgb.begin(), rgb.end());
    return block;
}

// A channel is its mantissa / 256 times 2 to the power (exponent - 128). Above, 200 / 256 * 255 =
// 199.2 shows as 199; below, the exponent 127 halves the value, so 40 / 512 * 255 = 19.9 shows as
// 20. The case allows a difference of 1 because these values fall between two bytes.
std::vector<unsigned char> hdrHalves() {
    std::vector<unsigned char> rgbe;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // 200 / 256, 100 / 256, 50 / 256 above; below, an exponent smaller by one.
            if (y < 8) {
                rgbe.insert(rgbe.end(), {200, 100, 50, 128});
            } else {
                rgbe.insert(rgbe.end(), {40, 160, 240, 127});
            }
        }
    }
    return hdrFile(16, 16, rgbe, true);
}

// The three colour values differ within each half and between the halves, so swapped channels or
// an upside-down picture can't pass. Images of three channels leave the fourth value out.
const Colour top{250, 120, 10, 255};
const Colour bottom{5, 60, 230, 77};

// What the four quarters of the window should show. The alphas are single numbers because the
// shader paints alpha as a grey.
struct Shown {
    Rgb topColour;
    Rgb bottomColour;
    int topAlpha;
    int bottomAlpha;
};

// One row of the table. The file's bytes come from a function, so they are built when the case
// runs and not while the program starts. The tolerance is the largest difference allowed in each
// channel.
struct FormatCase {
    const char *name;
    const char *file;
    std::function<std::vector<unsigned char>()> bytes;
    Shown shown;
    int tolerance;
    // The environment: the driver's compressed formats turned off, for the decoded road.
    std::vector<std::string> env = {};
};

// GoogleTest finds this by the argument's type and prints the case's name in its reports instead
// of the bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *out) {
    *out << c.name;
}

// The alpha is 255 although bottom has 77: these files carry no alpha, and a texture without one
// reads as opaque.
const Shown colours{{250, 120, 10}, {5, 60, 230}, 255, 255};
const Shown coloursAndAlpha{{250, 120, 10}, {5, 60, 230}, 255, 77};
// A single grey channel has to reach red, green and blue alike, with an opaque alpha.
const Shown greys{{200, 200, 200}, {40, 40, 40}, 255, 255};
// 5:6:5 of the two colours, widened again.
const Shown bc1Colours{{255, 121, 8}, {0, 60, 231}, 255, 255};
// Mesa reads this variable and drops each extension named after a minus sign. It has to be defined
// above formatCases, which copies it while the program starts, in order of definition.
const std::vector<std::string> withoutBlockFormats = {
    "MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_compression_s3tc -GL_ARB_texture_compression_rgtc "
    "-GL_EXT_texture_compression_rgtc -GL_ARB_texture_compression_bptc"};

// Names become parts of test names, so they must be unique and made of letters, digits or
// underscores. A row that ends at its tolerance runs with no additions to the environment.
const FormatCase formatCases[] = {
    {"Bmp24", "image.bmp", [] { return bmpFile(halves(3, top, bottom), false); }, colours, 0},
    {"Bmp32TopDown", "image.bmp", [] { return bmpFile(halves(4, top, bottom), true); },
     coloursAndAlpha, 0},
    {"Tga24", "image.tga", [] { return tgaFile(halves(3, top, bottom), false, false); }, colours,
     0},
    {"Tga32RunLengthTopOrigin", "image.tga",
     [] { return tgaFile(halves(4, top, bottom), true, true); }, coloursAndAlpha, 0},
    {"TgaGrey", "image.tga", [] { return tgaFile(halves(1, {200}, {40}), false, false); }, greys,
     0},
    {"PbmText",
     "image.pbm",
     [] { return pnmFile(halves(1, {255}, {0}), 1, 1); },
     {{255, 255, 255}, {0, 0, 0}, 255, 255},
     0},
    {"PgmBinary", "image.pgm", [] { return pnmFile(halves(1, {200}, {40}), 5, 255); }, greys, 0},
    {"PpmText", "image.ppm", [] { return pnmFile(halves(3, top, bottom), 3, 255); }, colours, 0},
    {"Ppm16",
     "image.ppm",
     [] {
         // The values tell rounding from dropping the low byte: 0x64f0 is 25840, and 25840 / 257 =
         // 100.5 rounds to 101, where the high byte alone would give 100. In the same way 0x12f0
         // gives 19 and not 18.
         return pnmFile(halves(3, {0x64f0, 0x12f0, 0xffff}, {0, 0x64f0, 0x12f0}, 16), 6, 65535);
     },
     {{101, 19, 255}, {0, 101, 19}, 255, 255},
     0},
    {"RadianceHdr", "image.hdr", hdrHalves, {{199, 100, 50}, {20, 80, 120}, 255, 255}, 1},
    {"Gif", "image.gif", [] { return gifOf(halves(3, top, bottom)); }, colours, 0},
    {"Psd",
     "image.psd",
     [] {
         // The lower half has alpha 0 here, yet its colour is expected unchanged, so a reader that
         // multiplied colour by alpha would show black and fail.
         return psdFile(halves(4, top, {5, 60, 230, 0}), true);
     },
     {{250, 120, 10}, {5, 60, 230}, 255, 0},
     0},
    {"DdsRgba", "image.dds",
     [] {
         DdsSpec spec;
         spec.pixelFlags = 0x41;
         spec.bitCount = 32;
         // In the order red, green, blue, alpha: red lies in bits 16 to 23, green in 8 to 15, blue
         // in 0 to 7 and alpha in 24 to 31. Mixing up red and blue would show at once, as 250 and
         // 10 change places.
         spec.masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
         spec.data = ddsPixels(halves(4, top, bottom));
         return ddsFile(spec);
     },
     coloursAndAlpha, 0},
    {"DdsBc1", "image.dds",
     [] {
         // The expected colours follow from the bits 5:6:5 keeps: 250 >> 3 = 31 widens to 255, 120
         // >> 2 = 30 to 121, and 10 >> 3 = 1 to 8. With equal endpoints a BC1 block has a
         // transparent black at index 3, which the zero indices keep clear of.
         return blockDds("DXT1", 0, bc1Block(rgb565(250, 120, 10), rgb565(250, 120, 10), {}),
                         bc1Block(rgb565(5, 60, 230), rgb565(5, 60, 230), {}));
     },
     bc1Colours, 0},
    {"DdsBc3",
     "image.dds",
     [] {
         // Colour loses its low bits as in BC1, but alpha has 8-bit endpoints of its own, so 77
         // comes back exactly.
         return blockDds("DXT5", 0, bc3Block(255, rgb565(250, 120, 10)),
                         bc3Block(77, rgb565(5, 60, 230)));
     },
     {{255, 121, 8}, {0, 60, 231}, 255, 77},
     0},
    {"DdsBc7",
     "image.dds",
     [] {
         // Mode 6 stores 7 bits per channel and one lowest bit shared by all four channels of an
         // endpoint. Each colour here is therefore all odd, such as 251, 121, 11, 255, and is kept
         // exactly; 250, 120, 10 with alpha 255 could not be.
         return blockDds("", 98, bc7Mode6Block({251, 121, 11, 255}, {251, 121, 11, 255}, {}),
                         bc7Mode6Block({5, 61, 231, 77}, {5, 61, 231, 77}, {}));
     },
     {{251, 121, 11}, {5, 61, 231}, 255, 77},
     0},
    // Decoded here, for a driver without the formats: the same pictures.
    {"DdsBc1Decoded", "image.dds",
     [] {
         // The blocks and the expected values are those of DdsBc1, with no tolerance, so the
         // decoder must widen 5:6:5 to the same bytes as the driver does.
         return blockDds("DXT1", 0, bc1Block(rgb565(250, 120, 10), rgb565(250, 120, 10), {}),
                         bc1Block(rgb565(5, 60, 230), rgb565(5, 60, 230), {}));
     },
     bc1Colours, 0, withoutBlockFormats},
    {"DdsBc3Decoded",
     "image.dds",
     [] {
         return blockDds("DXT5", 0, bc3Block(255, rgb565(250, 120, 10)),
                         bc3Block(77, rgb565(5, 60, 230)));
     },
     {{255, 121, 8}, {0, 60, 231}, 255, 77},
     0,
     withoutBlockFormats},
};

// Compares channel by channel, the limit included, so a tolerance of 0 asks for equal colours.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string text(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

Rgb grey(int v) {
    return {v, v, v};
}

class OtherImageForms : public testing::TestWithParam<FormatCase> {};

// Each case has its own directory and its own run of the viewer, so cases share nothing and can
// run in any order.
TEST_P(OtherImageForms, ReachTheShaderWithTheirValuesTopRowsAtTOne) {
    const FormatCase &c = GetParam();
    const TempDir dir;
    const std::string image = dir.path + "/" + c.file;
    writeBytes(image, c.bytes());
    const std::string frag = dir.path + "/form.frag";
    // The shader reads at texel centres, column 4 and rows 0 or 15 of the image, well inside a
    // half, so filtering can't mix the two colours.
    writeFile(frag, formShader);
    const std::string picture = dir.path + "/frame.png";
    const Outcome result = runBinary(
        {"--texture", "tex=" + image, "--frame", "0", "--output", picture, flatVert, frag}, c.env);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A file that loads must do so silently: a single note on standard error fails the case even
    // if the picture is right.
    EXPECT_EQ(result.err, "");
    const PngFile shot = readPng(picture);
    ASSERT_TRUE(shot.complete);
    const Shown &want = c.shown;
    // The window's quarters: where the teapot is at frame 0 in each.
    const Rgb topColour = shot.image.at(215, 240);
    // Picture rows count from the top and gl_FragCoord.y from the bottom, so in a window 500 high
    // row 240 is y = 259.5, in the colour half, and row 285 is y = 214.5, in the alpha half.
    // Columns 215 and 285 lie either side of the shader's split at 250.
    const Rgb bottomColour = shot.image.at(285, 240);
    EXPECT_TRUE(near(topColour, want.topColour, c.tolerance)) << text(topColour);
    EXPECT_TRUE(near(bottomColour, want.bottomColour, c.tolerance)) << text(bottomColour);
    EXPECT_TRUE(near(shot.image.at(215, 285), grey(want.topAlpha), c.tolerance))
        << text(shot.image.at(215, 285));
    EXPECT_TRUE(near(shot.image.at(285, 285), grey(want.bottomAlpha), c.tolerance))
        << text(shot.image.at(285, 285));
}

INSTANTIATE_TEST_SUITE_P(Textures, OtherImageForms, testing::ValuesIn(formatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) {
                             return std::string(info.param.name);
                         });

// The sky of a direction, smooth, so that a panorama resampled to faces is close to it.
std::array<unsigned char, 3> skyOf(double x, double y, double z) {
    // Dividing by the length lets callers pass directions of any size except zero. Each component
    // then goes from -1..1 to 0..255: (0, 0, -1) gives (128, 128, 0).
    const double length = std::sqrt(x * x + y * y + z * z);
    return {static_cast<unsigned char>(std::lround(127.5 + 127.5 * x / length)),
            static_cast<unsigned char>(std::lround(127.5 + 127.5 * y / length)),
            static_cast<unsigned char>(std::lround(127.5 + 127.5 * z / length))};
}

// Texel (x, y) of a face's direction, as GL's cube maps lay faces out (+x -x +y -y +z -z).
void faceDirection(int face, double x, double y, int side, double d[3]) {
    // Texel centres on a face running from -1 to 1: with a side of 32, x = 0 gives -0.96875 and x
    // = 31 gives 0.96875.
    const double sc = 2.0 * (x + 0.5) / side - 1.0;
    const double tc = 2.0 * (y + 0.5) / side - 1.0;
    // The row order is the face numbering that names and at in the test below also follow, so the
    // three must change together. The directions are not of unit length; skyOf takes care of that.
    const double all[6][3] = {{1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc},
                              {sc, -1, -tc}, {sc, -tc, 1},  {-sc, -tc, -1}};
    for (int i = 0; i < 3; ++i) {
        d[i] = all[face][i];
    }
}

// The whole sky at once: the window's columns round the horizon, its rows from straight up
// to straight down.
const char allDirections[] = "#version 120\n"
                             "uniform samplerCube sky;\n"
                             "void main() {\n"
                             "    float longitude = (gl_FragCoord.x / 500.0 - 0.5) * 6.2831853;\n"
                             "    float latitude = (1.0 - gl_FragCoord.y / 500.0) * 3.1415927;\n"
                             "    vec3 d = vec3(sin(latitude) * sin(longitude), cos(latitude),\n"
                             "                  -sin(latitude) * cos(longitude));\n"
                             "    gl_FragColor = textureCube(sky, d);\n"
                             "}\n";

TEST(Textures, ASetACrossAndAPanoramaOfOneSkyGiveOnePicture) {
    const TempDir dir;
    const int side = 32;
    // The most used sky set's names: right left top bottom front back.
    const char *const names[6] = {"right", "left", "top", "bottom", "front", "back"};
    // The faces are kept in memory as well as written out, because the cross is put together from
    // the same texels.
    std::vector<std::vector<std::array<unsigned char, 3>>> faces(6);
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                double d[3];
                faceDirection(face, x, y, side, d);
                faces[static_cast<std::size_t>(face)].push_back(skyOf(d[0], d[1], d[2]));
            }
        }
        writeRgbPng(dir.path + "/sky-" + names[face] + ".png", side, side,
                    faces[static_cast<std::size_t>(face)]);
    }
    // The horizontal cross: -x +z +x -z in a row, +y above +z, -y below it.
    const int at[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    // Four faces wide and three high, 12 in all. The six places no face covers stay black.
    std::vector<std::array<unsigned char, 3>> cross(static_cast<std::size_t>(12 * side * side),
                                                    {0, 0, 0});
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int rowAt = at[face][1] * side + y;
                const int columnAt = at[face][0] * side + x;
                const auto row = static_cast<std::size_t>(rowAt);
                const auto column = static_cast<std::size_t>(columnAt);
                // Faces are copied without turning them. For example, texel (0, 0) of the -z face,
                // at {3, 1}, lands in row 32 and column 96 of an image 128 wide, at index 32 * 128
                // + 96 = 4192.
                cross[row * 4 * side + column] =
                    faces[static_cast<std::size_t>(face)]
                         [static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)];
            }
        }
    }
    writeRgbPng(dir.path + "/cross.png", 4 * side, 3 * side, cross);
    std::vector<std::array<unsigned char, 3>> panorama;
    for (int y = 0; y < 2 * side; ++y) {
        for (int x = 0; x < 4 * side; ++x) {
            // The same mapping as in allDirections, taken at texel centres: the middle column
            // looks towards -z, and latitude is the angle from straight up, 0 at the top edge and
            // pi at the bottom. If the two formulas differed, the panorama's picture would be
            // shifted against the others.
            const double longitude = ((x + 0.5) / (4 * side) - 0.5) * 2.0 * 3.14159265358979;
            const double latitude = (y + 0.5) / (2 * side) * 3.14159265358979;
            panorama.push_back(skyOf(std::sin(latitude) * std::sin(longitude), std::cos(latitude),
                                     -std::sin(latitude) * std::cos(longitude)));
        }
    }
    writeRgbPng(dir.path + "/panorama.png", 4 * side, 2 * side, panorama);
    const std::string frag = dir.path + "/sky.frag";
    writeFile(frag, allDirections);
    std::vector<Image> pictures;
    for (const std::string &given :
         {dir.path + "/sky-{}.png", dir.path + "/cross.png", dir.path + "/panorama.png"}) {
        SCOPED_TRACE(given);
        // Each round overwrites this file, so its picture is loaded into memory before the next
        // run.
        const std::string picture = dir.path + "/frame.png";
        const Outcome result = runBinary({"--cubemap", "sky=" + given, "--mesh", "quad", "--frame",
                                          "0", "--output", picture, flatVert, frag});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        pictures.push_back(readPng(picture).image);
    }
    // The sky itself where the window looks, to the faces' resolution.
    int worst[3] = {};
    // 50 x 50 points spread over the window. Round p = 0 compares the first picture with itself
    // and leaves worst[0] at 0.
    for (int y = 5; y < 500; y += 10) {
        for (int x = 5; x < 500; x += 10) {
            for (std::size_t p = 0; p < 3; ++p) {
                const Rgb a = pictures[0].at(x, y);
                const Rgb b = pictures[p].at(x, y);
                worst[p] = std::max(
                    {worst[p], std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        }
    }
    // The cross holds the very texels of the six files, so not even a difference of 1 is allowed.
    EXPECT_EQ(worst[1], 0) << "the cross";
    EXPECT_LE(worst[2], 6) << "the panorama, resampled to faces";
    const double longitude = 0.0;
    // Agreement alone would also pass if all three forms were wrong in the same way, so one pixel
    // is held against the sky's formula. The first picture is enough, as the others have been
    // compared with it.
    const Rgb ahead = pictures[0].at(250, 250);
    const std::array<unsigned char, 3> want = skyOf(std::sin(longitude), 0.0, -1.0);
    EXPECT_NEAR(ahead.r, want[0], 4);
    EXPECT_NEAR(ahead.b, want[2], 4) << "the middle of the picture looks towards -z";
}

// A procedural pair of the textbook's kind: marble from a noise volume, coloured by a ramp
// given as an image (its top row); and a stack of slices read at their depths.
TEST(Textures, ANoiseVolumeAStackAndARampReachTheirSamplers) {
    const TempDir dir;
    std::vector<std::array<unsigned char, 3>> ramp;
    // Red goes from 128 to 254 and green and blue from 0 to 252 along the top row. A sampler fed
    // from a lower row would return red 0, which the pixel check below rejects.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The top row runs from dark red to white; the rows below are blue.
            ramp.push_back(
                y == 0 ? std::array<unsigned char, 3>{static_cast<unsigned char>(128 + 2 * x),
                                                      static_cast<unsigned char>(4 * x),
                                                      static_cast<unsigned char>(4 * x)}
                       : std::array<unsigned char, 3>{0, 0, 255});
        }
    }
    writeRgbPng(dir.path + "/ramp.png", 64, 4, ramp);
    const std::string marble = dir.path + "/marble.frag";
    // The absolute sine keeps vein between 0 and 1, the ramp's whole length, and the noise shifts
    // its phase so that the stripes become veins.
    writeFile(marble, "#version 120\n"
                      "uniform sampler3D Noise;\n"
                      "uniform sampler1D Ramp;\n"
                      "void main() {\n"
                      "    vec3 p = vec3(gl_FragCoord.xy / 500.0, 0.3);\n"
                      "    vec4 n = texture3D(Noise, p);\n"
                      "    float sum = n.r + n.g + n.b + n.a;\n"
                      "    float vein = abs(sin(p.x * 12.0 + sum * 8.0));\n"
                      "    gl_FragColor = texture1D(Ramp, vein);\n"
                      "}\n");
    const std::string picture = dir.path + "/marble.png";
    const Outcome result =
        runBinary({"--texture", "Noise=@noise3d 64", "--texture", "Ramp=" + dir.path + "/ramp.png",
                   "--mesh", "quad", "--frame", "0", "--output", picture, flatVert, marble});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const Image image = readPng(picture).image;
    // Green measures the contrast because it spans almost the whole range along the ramp, where
    // red covers only its upper half.
    int darkest = 255;
    int lightest = 0;
    for (int y = 5; y < 500; y += 10) {
        for (int x = 5; x < 500; x += 10) {
            const Rgb c = image.at(x, y);
            // Every pixel from the ramp's top row: red at least 128, blue equal to green.
            ASSERT_GE(c.r, 126) << x << ", " << y;
            // Blending neighbouring ramp texels keeps green equal to blue and red at 128 or more,
            // so the check holds under filtering too; the small margins leave room for rounding.
            ASSERT_NEAR(c.g, c.b, 2) << x << ", " << y;
            darkest = std::min(darkest, c.g);
            lightest = std::max(lightest, c.g);
        }
    }
    EXPECT_GT(lightest - darkest, 150) << "veins across the whole ramp";

    // Slices 0, 1, 2 at r = 1/6, 1/2, 5/6.
    for (int slice = 0; slice < 3; ++slice) {
        // The reds are 60, 140 and 220, far enough apart that slices in the wrong order, or
        // blended together, miss the margin of 1 below.
        writeRgbPng(dir.path + "/slice" + std::to_string(slice) + ".png", 4, 4,
                    std::vector<std::array<unsigned char, 3>>(
                        16, {static_cast<unsigned char>(60 + 80 * slice), 0, 0}));
    }
    const std::string stack = dir.path + "/stack.frag";
    writeFile(stack, "#version 120\n"
                     "uniform sampler3D volume;\n"
                     "void main() {\n"
                     "    float r = gl_FragCoord.x < 166.0 ? 1.0 / 6.0\n"
                     "            : gl_FragCoord.x < 333.0 ? 0.5 : 5.0 / 6.0;\n"
                     "    gl_FragColor = texture3D(volume, vec3(0.5, 0.5, r));\n"
                     "}\n");
    // This run writes over the marble picture, which is already in memory.
    const Outcome slices =
        runBinary({"--texture", "volume=" + dir.path + "/slice{}.png", "--mesh", "quad", "--frame",
                   "0", "--output", picture, flatVert, stack});
    ASSERT_EQ(slices.exitCode, 0) << slices.err;
    const Image sliced = readPng(picture).image;
    // One column from each of the shader's three bands. Each band reads at the centre of its
    // slice, (slice + 0.5) / 3, where linear filtering adds nothing from the neighbours.
    EXPECT_NEAR(sliced.at(80, 250).r, 60, 1);
    EXPECT_NEAR(sliced.at(250, 250).r, 140, 1);
    EXPECT_NEAR(sliced.at(420, 250).r, 220, 1);
}

// The marble example as its README runs it: from its uniforms file, a noise volume and a PPM
// ramp; it builds with no note (every uniform given) and draws veins, dark and light stone.
TEST(Textures, TheMarbleExampleDrawsItsVeinsFromItsUniformsFile) {
    const std::string uniforms = examplePath("marble.uniforms");
    const std::string vert = examplePath("marble.vert");
    const std::string frag = examplePath("marble.frag");
    // The empty standard error is the real test here: a warning would leave the exit status at 0
    // but still fail this line.
    const Outcome check = runBinary({"--uniforms", uniforms, "--check", vert, frag});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.err, "");
    const TempDir dir;
    const std::string picture = dir.path + "/marble.png";
    const Outcome frame =
        runBinary({"--uniforms", uniforms, "--frame", "40", "--output", picture, vert, frag});
    ASSERT_EQ(frame.exitCode, 0) << frame.err;
    EXPECT_EQ(frame.err, "");
    const Image image = readPng(picture).image;
    int darkest = 255;
    int lightest = 0;
    for (int y = 200; y < 300; y += 2) {
        for (int x = 200; x < 300; x += 2) {
            const Rgb c = image.at(x, y);
            // Nearly black pixels are left out, so that background can't pass for dark stone. If
            // nothing is lit, the difference stays at 0 - 255 and the check below fails, as it
            // should.
            if (c.r + c.g + c.b > 30) {
                darkest = std::min(darkest, c.g);
                lightest = std::max(lightest, c.g);
            }
        }
    }
    EXPECT_GT(lightest - darkest, 80) << "veins on the stone";
}

} // namespace
