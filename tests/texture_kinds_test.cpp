// The kinds of texture in a real GL context: a DDS's own mipmaps on their levels, its blocks
// uploaded compressed and decoded to what the driver decodes, upright; an image's top row on
// the unit's 1D target; a stack of slices and the noise volume as 3D textures; the three
// single-image cube-map forms giving the set's faces.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fresh_run.h"
#include "gl_environment.h"
#include "image_writers.h"
#include "inputs/block_formats.h"
#include "inputs/cube_faces.h"
#include "inputs/input_report.h"
#include "inputs/textures.h"
#include "process.h"
#include "texture_fixture.h"
#include "texture_images.h"
#include "program/program_builder.h"
#include "viewer/scene_state.h"

namespace {

class TextureKinds : public TexturesInGl {
  protected:
    // The texels of level of the texture on unit 0 as target (a face's for a cube map), RGBA.
    static std::vector<unsigned char> texels(GLenum target, GLenum face, int level, int &width,
                                             int &height) {
        glActiveTexture(GL_TEXTURE0);
        glGetTexLevelParameteriv(face, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(face, level, GL_TEXTURE_HEIGHT, &height);
        GLint depth = 1;
        if (target == GL_TEXTURE_3D) {
            glGetTexLevelParameteriv(face, level, GL_TEXTURE_DEPTH, &depth);
        }
        std::vector<unsigned char> out(static_cast<std::size_t>(width * height * depth) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(face, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return out;
    }
};

DdsSpec flatLevels(int side, int levels, const std::vector<std::array<unsigned char, 4>> &colours) {
    DdsSpec spec;
    spec.width = spec.height = side;
    spec.mipmaps = levels;
    spec.pixelFlags = 0x41;
    spec.bitCount = 32;
    spec.masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
    for (int level = 0; level < levels; ++level) {
        const int size = std::max(1, side >> level);
        for (int i = 0; i < size * size; ++i) {
            const auto &c = colours[static_cast<std::size_t>(level)];
            spec.data.insert(spec.data.end(), {c[2], c[1], c[0], c[3]});
        }
    }
    return spec;
}

// Each level its own colour, as the file holds it, not made from level 0; and a BC1 file's
// levels the same way, compressed.
TEST_F(TextureKinds, ADdsFilesOwnMipmapsReachTheirLevels) {
    const std::vector<std::array<unsigned char, 4>> colours = {
        {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {90, 90, 0, 128}};
    writeBytes(dir.path + "/levels.dds", ddsFile(flatLevels(8, 4, colours)));
    DdsSpec bc1;
    bc1.width = bc1.height = 8;
    bc1.mipmaps = 3;
    bc1.fourCc = "DXT1";
    const std::uint16_t bc1Colours[3] = {rgb565(248, 0, 0), rgb565(0, 252, 0), rgb565(0, 0, 248)};
    for (int level = 0; level < 3; ++level) {
        const int blocks = level == 0 ? 4 : 1;
        for (int b = 0; b < blocks; ++b) {
            const std::vector<unsigned char> block =
                bc1Block(bc1Colours[level], bc1Colours[level], std::array<int, 16>{});
            bc1.data.insert(bc1.data.end(), block.begin(), block.end());
        }
    }
    writeBytes(dir.path + "/bc1.dds", ddsFile(bc1));
    addTexture("a", dir.path + "/levels.dds", "--texture");
    addTexture("b", dir.path + "/bc1.dds", "--texture");
    setUpTextures();
    ASSERT_EQ(inputErrorCount(), 0);
    for (GLuint unit = 0; unit < 2; ++unit) {
        SCOPED_TRACE(unit == 0 ? "uncompressed" : "BC1");
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint maxLevel = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        EXPECT_EQ(maxLevel, unit == 0 ? 3 : 2);
        GLint compressed = GL_FALSE;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        EXPECT_EQ(compressed, unit == 0 ? GL_FALSE : GL_TRUE);
        for (int level = 0; level <= maxLevel; ++level) {
            GLint width = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
            EXPECT_EQ(width, 8 >> level);
            std::vector<unsigned char> out(static_cast<std::size_t>(width * width) * 4);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
            const std::array<unsigned char, 4> want =
                unit == 0
                    ? colours[static_cast<std::size_t>(level)]
                    : std::array<unsigned char, 4>{static_cast<unsigned char>(level == 0 ? 255 : 0),
                                                   static_cast<unsigned char>(level == 1 ? 255 : 0),
                                                   static_cast<unsigned char>(level == 2 ? 255 : 0),
                                                   255};
            EXPECT_EQ((std::array<unsigned char, 4>{out[0], out[1], out[2], out[3]}), want)
                << "level " << level;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

// Our decoding of every block format against the driver's, on random blocks: where a driver
// lacks a format, the picture is the one a driver that has it shows, to the rounding of the
// interpolated entries (llvmpipe mixes BC3 to BC5's channels with weights of 8 bits, two steps
// at most from the exact mix; BC7's weights are exact, and so is its decoding).
TEST_F(TextureKinds, DecodedBlocksAreWhatTheDriverDecodes) {
    const struct {
        BlockFormat format;
        GLenum gl;
        int tolerance;
    } formats[] = {{BlockFormat::bc1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 1},
                   {BlockFormat::bc2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 1},
                   {BlockFormat::bc3, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 2},
                   {BlockFormat::bc4, GL_COMPRESSED_RED_RGTC1, 2},
                   {BlockFormat::bc5, GL_COMPRESSED_RG_RGTC2, 2},
                   {BlockFormat::bc7, GL_COMPRESSED_RGBA_BPTC_UNORM, 0}};
    std::mt19937 random(2024);
    GLuint object = 0;
    glGenTextures(1, &object);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, object);
    for (const auto &f : formats) {
        SCOPED_TRACE(blockFormatName(f.format));
        // 64 x 64: 256 blocks, every BC7 mode and partition many times over.
        const int side = 64;
        std::vector<unsigned char> blocks(blockLevelBytes(f.format, side, side));
        for (unsigned char &byte : blocks) {
            byte = static_cast<unsigned char>(random() & 0xffU);
        }
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, f.gl, side, side, 0,
                               static_cast<GLsizei>(blocks.size()), blocks.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<unsigned char> driver(static_cast<std::size_t>(side * side) * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
        int worst = 0;
        int off = 0;
        for (int b = 0; b < (side / 4) * (side / 4); ++b) {
            unsigned char ours[64];
            decodeBlock(f.format,
                        blocks.data() + static_cast<std::size_t>(b) * blockBytes(f.format), ours);
            const int bx = b % (side / 4);
            const int by = b / (side / 4);
            for (int t = 0; t < 16; ++t) {
                const std::size_t at = (static_cast<std::size_t>(by * 4 + t / 4) * side +
                                        static_cast<std::size_t>(bx * 4 + t % 4)) *
                                       4;
                for (int c = 0; c < 4; ++c) {
                    const int d = std::abs(int{ours[4 * t + c]} - int{driver[at + c]});
                    worst = std::max(worst, d);
                    off += d > f.tolerance ? 1 : 0;
                }
            }
        }
        EXPECT_LE(worst, f.tolerance);
        EXPECT_EQ(off, 0);
    }
    glDeleteTextures(1, &object);
}

// A compressed file's image upright and as its blocks hold it, whether kept compressed
// (BC1 to BC5, turned upside down as blocks) or decoded (BC7): rows that differ within each
// block, so that a block turned whole but not its rows shows.
TEST_F(TextureKinds, ACompressedDdsReadsUprightWithItsOwnTexels) {
    // Row r of every block takes index r: each row its own colour.
    const std::array<int, 16> rows = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    const std::array<int, 16> rows8 = {0, 0, 0, 0, 1, 1, 1, 1, 6, 6, 6, 6, 7, 7, 7, 7};
    const std::array<int, 16> rows16 = {0, 0, 0, 0, 15, 15, 15, 15, 0, 0, 0, 0, 15, 15, 15, 15};
    struct Case {
        const char *name;
        std::string fourCc;
        std::uint32_t dxgi;
        std::vector<unsigned char> block;
        // The colour of each of a block's four rows, top first.
        std::array<std::array<int, 4>, 4> rowColours;
        bool compressed;
    };
    const std::uint16_t red = rgb565(248, 0, 0);
    const std::uint16_t blue = rgb565(0, 0, 248);
    std::vector<unsigned char> bc3 = bc4Block(255, 0, rows8);
    const std::vector<unsigned char> colour = bc1Block(red, blue, rows);
    bc3.insert(bc3.end(), colour.begin(), colour.end());
    std::vector<unsigned char> bc5 = bc4Block(255, 0, rows8);
    const std::vector<unsigned char> second = bc4Block(0, 255, rows8);
    bc5.insert(bc5.end(), second.begin(), second.end());
    // BC1's two interpolated rows: (2 red + blue) / 3 and (red + 2 blue) / 3.
    const Case cases[] = {
        {"Bc1",
         "DXT1",
         0,
         bc1Block(red, blue, rows),
         {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}},
         true},
        // The 3-bit channel of endpoints 255 and 0 (eight values): indices 6 and 7 are 2/7 and
        // 1/7 of 255; of 0 and 255 (six values, then 0 and 255): 6 is 0 and 7 is 255.
        {"Bc3",
         "DXT5",
         0,
         bc3,
         {{{255, 0, 0, 255}, {0, 0, 255, 0}, {170, 0, 85, 72}, {85, 0, 170, 36}}},
         true},
        {"Bc4",
         "ATI1",
         0,
         bc4Block(255, 0, rows8),
         {{{255, 0, 0, 255}, {0, 0, 0, 255}, {72, 0, 0, 255}, {36, 0, 0, 255}}},
         true},
        {"Bc5",
         "ATI2",
         0,
         bc5,
         {{{255, 0, 0, 255}, {0, 255, 0, 255}, {72, 0, 0, 255}, {36, 255, 0, 255}}},
         true},
        {"Bc7",
         "",
         98,
         bc7Mode6Block({201, 11, 31, 255}, {21, 101, 221, 131}, rows16),
         {{{201, 11, 31, 255}, {21, 101, 221, 131}, {201, 11, 31, 255}, {21, 101, 221, 131}}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        releaseTextures();
        // 8 x 8: four blocks alike, so that the image's rows are the block's rows over and
        // over, top row first.
        DdsSpec spec;
        spec.width = spec.height = 8;
        spec.fourCc = c.fourCc;
        spec.dxgi = c.dxgi;
        for (int b = 0; b < 4; ++b) {
            spec.data.insert(spec.data.end(), c.block.begin(), c.block.end());
        }
        const std::string path = dir.path + "/" + c.name + ".dds";
        writeBytes(path, ddsFile(spec));
        addTexture("t", path, "--texture");
        setUpTextures();
        ASSERT_EQ(inputErrorCount(), 0);
        glActiveTexture(GL_TEXTURE0);
        GLint compressed = GL_FALSE;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        EXPECT_EQ(compressed == GL_TRUE, c.compressed);
        int width = 0;
        int height = 0;
        const std::vector<unsigned char> got =
            texels(GL_TEXTURE_2D, GL_TEXTURE_2D, 0, width, height);
        ASSERT_EQ(width, 8);
        // GL's row y is the image's row 7 - y.
        for (int y = 0; y < 8; ++y) {
            const auto &want = c.rowColours[static_cast<std::size_t>((7 - y) % 4)];
            for (int x = 0; x < 8; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    const int value = got[(static_cast<std::size_t>(y) * 8 + x) * 4 + ch];
                    ASSERT_NEAR(value, want[static_cast<std::size_t>(ch)], 2)
                        << "row " << 7 - y << " column " << x << " channel " << ch;
                }
            }
        }
    }
}

// A sampler1D given an image reads its top row: the same unit's 1D target holds it.
TEST_F(TextureKinds, AnImagesTopRowIsOnItsUnitsOneDimensionalTarget) {
    std::vector<std::array<unsigned char, 3>> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            pixels.push_back({static_cast<unsigned char>(30 * x),
                              static_cast<unsigned char>(y == 0 ? 250 : 10),
                              static_cast<unsigned char>(y)});
        }
    }
    writeRgbPng(dir.path + "/ramp.png", 8, 4, pixels);
    addTexture("ramp", dir.path + "/ramp.png", "--texture");
    setUpTextures();
    glActiveTexture(GL_TEXTURE0);
    GLint bound1D = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound1D);
    EXPECT_EQ(bound1D, 0) << "made only for a program that reads it";
    // A program's sampler1D is pointed at that unit, whose 1D target then holds the row.
    const GLuint program =
        compileAndLink(shaderTexts("#version 120\nvoid main() { gl_Position = ftransform(); }\n",
                                   "#version 120\nuniform sampler1D ramp;\n"
                                   "void main() { gl_FragColor = texture1D(ramp, 0.5); }\n"));
    adoptProgram(program, true);
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "ramp"), &unit);
    EXPECT_EQ(unit, 0);
    glActiveTexture(GL_TEXTURE0);
    GLint bound2D = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound1D);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    EXPECT_NE(bound1D, 0);
    EXPECT_EQ(static_cast<GLuint>(bound2D), textureObject(0));
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &width);
    ASSERT_EQ(width, 8);
    std::vector<unsigned char> row(std::size_t{8} * 4);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(row[static_cast<std::size_t>(x) * 4], 30 * x);
        EXPECT_EQ(row[static_cast<std::size_t>(x) * 4 + 1], 250) << "the top row";
    }
    EXPECT_EQ(inputErrorCount(), 0);
}

// A stack's slices from 0 up, each at its depth, rows bottom first; numbers as wide as the
// first slice's name.
TEST_F(TextureKinds, AStackOfImagesIsA3DTextureSliceBySlice) {
    for (int slice = 0; slice < 3; ++slice) {
        std::vector<std::array<unsigned char, 3>> pixels;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                pixels.push_back({static_cast<unsigned char>(80 * slice + 10),
                                  static_cast<unsigned char>(y == 0 ? 200 : 20), 0});
            }
        }
        char name[32];
        std::snprintf(name, sizeof name, "/slice-%03d.png", slice);
        writeRgbPng(dir.path + name, 4, 4, pixels);
    }
    addTexture("volume", dir.path + "/slice-{}.png", "--texture");
    setUpTextures();
    ASSERT_EQ(inputErrorCount(), 0);
    glActiveTexture(GL_TEXTURE0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_3D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), textureObject(0));
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> got = texels(GL_TEXTURE_3D, GL_TEXTURE_3D, 0, width, height);
    ASSERT_EQ(got.size(), 4u * 4 * 3 * 4);
    for (int slice = 0; slice < 3; ++slice) {
        const std::size_t first = static_cast<std::size_t>(slice) * 16 * 4;
        EXPECT_EQ(got[first], 80 * slice + 10) << "slice " << slice;
        EXPECT_EQ(got[first + 1], 20) << "GL's first row is the image's bottom one";
        EXPECT_EQ(got[first + std::size_t{12} * 4 + 1], 200) << "its last the top one";
    }
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
}

TEST_F(TextureKinds, TheNoiseVolumeIsA16BitRepeating3DTexture) {
    addTextureValue("noise", "noise3d", "", "--texture");
    addTextureValue("small", "noise3d", "16", "--texture");
    setUpTextures();
    ASSERT_EQ(inputErrorCount(), 0);
    for (GLuint unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint size[3] = {};
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &size[0]);
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_HEIGHT, &size[1]);
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &size[2]);
        const GLint side = unit == 0 ? 128 : 16;
        EXPECT_EQ(size[0], side);
        EXPECT_EQ(size[1], side);
        EXPECT_EQ(size[2], side);
        GLint alphaBits = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_ALPHA_SIZE, &alphaBits);
        EXPECT_EQ(alphaBits, 16);
        GLint wrap = 0;
        glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, &wrap);
        EXPECT_EQ(wrap, GL_REPEAT);
    }
    glActiveTexture(GL_TEXTURE0);
}

// A colour of each direction from the cube's centre: smooth, so that a panorama resampled to
// faces comes within a step or two of the set made from the colour itself.
std::array<unsigned char, 3> skyColour(const double d[3]) {
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    std::array<unsigned char, 3> c{};
    for (int i = 0; i < 3; ++i) {
        c[static_cast<std::size_t>(i)] =
            static_cast<unsigned char>(std::lround(127.5 + 127.5 * d[i] / length));
    }
    return c;
}

// The set, a horizontal and a vertical cross cut from the same faces, and a panorama of the
// same colours: the same six faces.
TEST_F(TextureKinds, TheThreeCubeMapFormsGiveTheSetsFaces) {
    const int side = 32;
    const char *const names[6] = {"right", "left", "top", "bottom", "front", "back"};
    std::vector<std::vector<std::array<unsigned char, 3>>> faces(6);
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                double d[3];
                cubeFaceDirection(face, x, y, side, d);
                faces[static_cast<std::size_t>(face)].push_back(skyColour(d));
            }
        }
        writeRgbPng(dir.path + "/sky-" + names[face] + ".png", side, side,
                    faces[static_cast<std::size_t>(face)]);
    }
    const auto cross = [&](int columns, int rows, const int at[6][2], bool turnLast) {
        std::vector<std::array<unsigned char, 3>> pixels(
            static_cast<std::size_t>(columns * rows * side * side), {0, 0, 0});
        for (int face = 0; face < 6; ++face) {
            const bool turned = turnLast && face == 5;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const int px = at[face][0] * side + (turned ? side - 1 - x : x);
                    const int py = at[face][1] * side + (turned ? side - 1 - y : y);
                    pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(columns * side) +
                           static_cast<std::size_t>(px)] =
                        faces[static_cast<std::size_t>(face)]
                             [static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)];
                }
            }
        }
        return pixels;
    };
    const int horizontal[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    const int vertical[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {1, 3}};
    writeRgbPng(dir.path + "/horizontal.png", 4 * side, 3 * side, cross(4, 3, horizontal, false));
    writeRgbPng(dir.path + "/vertical.png", 3 * side, 4 * side, cross(3, 4, vertical, true));
    // The panorama: its middle column towards -z, its top row straight up.
    const int width = 4 * side;
    const int height = 2 * side;
    std::vector<std::array<unsigned char, 3>> panorama;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double longitude = ((x + 0.5) / width - 0.5) * 2.0 * 3.14159265358979;
            const double latitude = (y + 0.5) / height * 3.14159265358979;
            const double d[3] = {std::sin(latitude) * std::sin(longitude), std::cos(latitude),
                                 -std::sin(latitude) * std::cos(longitude)};
            panorama.push_back(skyColour(d));
        }
    }
    writeRgbPng(dir.path + "/panorama.png", width, height, panorama);
    addCubeMap("sky", dir.path + "/sky-{}.png", "--cubemap");
    addCubeMap("h", dir.path + "/horizontal.png", "--cubemap");
    addCubeMap("v", dir.path + "/vertical.png", "--cubemap");
    addCubeMap("p", dir.path + "/panorama.png", "--cubemap");
    setUpTextures();
    ASSERT_EQ(inputErrorCount(), 0);
    for (GLuint unit = 0; unit < 4; ++unit) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        glActiveTexture(GL_TEXTURE0 + unit);
        for (int face = 0; face < 6; ++face) {
            GLint faceWidth = 0;
            const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
            glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &faceWidth);
            ASSERT_EQ(faceWidth, side);
            std::vector<unsigned char> got(static_cast<std::size_t>(side * side) * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(target, 0, GL_RGB, GL_UNSIGNED_BYTE, got.data());
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            // The crosses exactly; the panorama, resampled, within its interpolation.
            const int tolerance = unit == 3 ? 6 : 0;
            int worst = 0;
            for (std::size_t i = 0; i < got.size(); ++i) {
                worst = std::max(
                    worst, std::abs(int{got[i]} -
                                    int{faces[static_cast<std::size_t>(face)][i / 3][i % 3]}));
            }
            EXPECT_LE(worst, tolerance) << names[face];
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

} // namespace
