// What textures are made of, without GL: DDS files (levels, faces, what the file must hold),
// blocks turned upside down in place against the decoded image turned upside down, the noise
// volume's seams and spectra, and the cube-map forms cut from one image.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image_writers.h"
#include "inputs/block_formats.h"
#include "inputs/cube_faces.h"
#include "inputs/dds_file.h"
#include "inputs/noise_volume.h"

namespace {

// ---- Blocks

std::vector<unsigned char> randomBlocks(std::mt19937 &random, BlockFormat format, int width,
                                        int height) {
    std::vector<unsigned char> data(blockLevelBytes(format, width, height));
    for (unsigned char &byte : data) {
        byte = static_cast<unsigned char>(random() & 0xffU);
    }
    return data;
}

// The texels of a level, row by row from its first stored row, four channels each.
std::vector<unsigned char> decodedLevel(BlockFormat format, const unsigned char *data, int width,
                                        int height) {
    std::vector<unsigned char> texels(static_cast<std::size_t>(width * height) * 4);
    const int across = (width + 3) / 4;
    for (int by = 0; by < (height + 3) / 4; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            unsigned char block[64];
            decodeBlock(format,
                        data + (static_cast<std::size_t>(by * across + bx)) * blockBytes(format),
                        block);
            for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    const int rowAt = by * 4 + y;
                    const int columnAt = bx * 4 + x;
                    const int within = 4 * y + x;
                    const auto row = static_cast<std::size_t>(rowAt);
                    const auto column = static_cast<std::size_t>(columnAt);
                    const auto texel = static_cast<std::size_t>(within);
                    std::memcpy(&texels[(row * static_cast<std::size_t>(width) + column) * 4],
                                block + 4 * texel, 4);
                }
            }
        }
    }
    return texels;
}

// Turned upside down as blocks, a level decodes to the image turned upside down: for every
// format that allows it, at heights of whole blocks and below one block.
TEST(BlockFormats, ALevelTurnedUpsideDownInItsBlocksDecodesToTheImageUpsideDown) {
    std::mt19937 random(24);
    for (const BlockFormat format : {BlockFormat::bc1, BlockFormat::bc2, BlockFormat::bc3,
                                     BlockFormat::bc4, BlockFormat::bc5}) {
        for (const auto &[width, height] :
             std::vector<std::pair<int, int>>{{8, 8}, {12, 16}, {4, 4}, {8, 2}, {5, 3}, {4, 1}}) {
            SCOPED_TRACE(std::string(blockFormatName(format)) + " " + std::to_string(width) +
                         " x " + std::to_string(height));
            std::vector<unsigned char> blocks = randomBlocks(random, format, width, height);
            const std::vector<unsigned char> before =
                decodedLevel(format, blocks.data(), width, height);
            ASSERT_TRUE(flipBlockLevel(format, blocks.data(), width, height));
            const std::vector<unsigned char> after =
                decodedLevel(format, blocks.data(), width, height);
            for (int y = 0; y < height; ++y) {
                ASSERT_EQ(
                    std::memcmp(&after[static_cast<std::size_t>(y * width) * 4],
                                &before[static_cast<std::size_t>((height - 1 - y) * width) * 4],
                                static_cast<std::size_t>(width) * 4),
                    0)
                    << "row " << y;
            }
        }
    }
    // BC7's blocks cannot be, nor a height whose rows would straddle blocks.
    std::vector<unsigned char> blocks = randomBlocks(random, BlockFormat::bc7, 8, 8);
    EXPECT_FALSE(flipBlockLevel(BlockFormat::bc7, blocks.data(), 8, 8));
    blocks = randomBlocks(random, BlockFormat::bc1, 8, 6);
    EXPECT_FALSE(flipBlockLevel(BlockFormat::bc1, blocks.data(), 8, 6));
}

// The blocks of the format's definition: endpoints exact, the three-colour mode's
// transparent black, BC4's six-value mode with its 0 and 255.
TEST(BlockFormats, EndpointsAndTheSpecialEntriesDecodeAsDefined) {
    const std::uint16_t red = rgb565(248, 0, 0);
    const std::uint16_t blue = rgb565(0, 0, 248);
    unsigned char texels[64];
    // Descending endpoints: four colours; ascending: three and transparent black.
    decodeBlock(BlockFormat::bc1, bc1Block(red, blue, {0, 1, 2, 3}).data(), texels);
    EXPECT_EQ(std::vector<int>(texels, texels + 8),
              (std::vector<int>{255, 0, 0, 255, 0, 0, 255, 255}));
    decodeBlock(BlockFormat::bc1, bc1Block(blue, red, {0, 1, 2, 3}).data(), texels);
    EXPECT_EQ(std::vector<int>(texels + 12, texels + 16), (std::vector<int>{0, 0, 0, 0}));
    decodeBlock(BlockFormat::bc4, bc4Block(10, 200, {0, 1, 6, 7}).data(), texels);
    EXPECT_EQ(texels[0], 10);
    EXPECT_EQ(texels[4], 200);
    EXPECT_EQ(texels[8], 0);
    EXPECT_EQ(texels[12], 255);
    EXPECT_EQ(texels[13], 0) << "BC4 reads (r, 0, 0, 1)";
    EXPECT_EQ(texels[15], 255);
    // BC7's mode 6: 7-bit endpoints and their P-bit make every 8-bit value of that last bit.
    decodeBlock(BlockFormat::bc7,
                bc7Mode6Block({201, 11, 31, 255}, {20, 100, 220, 130}, {0, 15}).data(), texels);
    EXPECT_EQ(std::vector<int>(texels, texels + 8),
              (std::vector<int>{201, 11, 31, 255, 20, 100, 220, 130}));
}

// ---- DDS

DdsSpec rgbaDds(int width, int height, int levels) {
    DdsSpec spec;
    spec.width = width;
    spec.height = height;
    spec.mipmaps = levels;
    spec.pixelFlags = 0x41;
    spec.bitCount = 32;
    spec.masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
    for (int level = 0; level < std::max(levels, 1); ++level) {
        const std::vector<unsigned char> pixels =
            ddsPixels(patternImage(std::max(1, width >> level), std::max(1, height >> level), 4));
        spec.data.insert(spec.data.end(), pixels.begin(), pixels.end());
    }
    return spec;
}

TEST(DdsFiles, HoldTheirLevelsAndFacesAndMustHoldWhatTheirHeaderNames) {
    TextureLevels levels;
    std::string reason;
    DdsOptions options;
    std::vector<unsigned char> file = ddsFile(rgbaDds(8, 4, 4));
    ASSERT_TRUE(readDds(file.data(), file.size(), options, levels, reason)) << reason;
    EXPECT_EQ(levels.levels, 4);
    EXPECT_EQ(levels.faces, 1);
    const int sizes[4][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(levels.image(0, level).width, sizes[level][0]);
        EXPECT_EQ(levels.image(0, level).height, sizes[level][1]);
    }
    // A level short: its chain cut short.
    file.resize(file.size() - 4);
    EXPECT_FALSE(readDds(file.data(), file.size(), options, levels, reason));
    EXPECT_EQ(reason, "the DDS file holds 3 of the 4 mipmap levels its header names (its mipmap "
                      "chain is cut short)");
    // More levels than the size has.
    file = ddsFile(rgbaDds(8, 4, 5));
    EXPECT_FALSE(readDds(file.data(), file.size(), options, levels, reason));
    EXPECT_EQ(reason, "corrupt DDS header: it names 5 mipmap levels, more than the 4 of a 8 x 4 "
                      "image");
    // Blocks cut short.
    DdsSpec blocks;
    blocks.width = blocks.height = 8;
    blocks.fourCc = "DXT5";
    blocks.data.assign(std::size_t{16} * 3, 0);
    file = ddsFile(blocks);
    EXPECT_FALSE(readDds(file.data(), file.size(), options, levels, reason));
    EXPECT_EQ(reason, "the DDS file ends early (truncated): its BC3 image takes 64 bytes, the file "
                      "holds 48");
    // A format that is no format.
    blocks.fourCc = "XYZW";
    file = ddsFile(blocks);
    EXPECT_FALSE(readDds(file.data(), file.size(), options, levels, reason));
    EXPECT_EQ(reason,
              "a DDS file of format 'XYZW', which is not read (reads BC1 to BC5, BC7, 8-bit "
              "RGBA, 16-bit and float RGBA)");
    // A cube map: six faces, each with its levels.
    DdsSpec cube = rgbaDds(4, 4, 3);
    const std::vector<unsigned char> face = cube.data;
    for (int i = 1; i < 6; ++i) {
        cube.data.insert(cube.data.end(), face.begin(), face.end());
    }
    cube.cube = true;
    file = ddsFile(cube);
    ASSERT_TRUE(readDds(file.data(), file.size(), options, levels, reason)) << reason;
    EXPECT_EQ(levels.faces, 6);
    EXPECT_EQ(levels.levels, 3);
}

// Kept compressed, a BC1 file's blocks come as they are, turned upside down; decoded, its
// texels; either way the same picture.
TEST(DdsFiles, BlocksKeptOrDecodedGiveOnePicture) {
    std::mt19937 random(7);
    DdsSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.fourCc = "DXT1";
    spec.data = randomBlocks(random, BlockFormat::bc1, 8, 8);
    const std::vector<unsigned char> file = ddsFile(spec);
    DdsOptions options;
    options.keepBc1To3 = true;
    TextureLevels kept;
    std::string reason;
    ASSERT_TRUE(readDds(file.data(), file.size(), options, kept, reason)) << reason;
    ASSERT_EQ(kept.compressed, BlockFormat::bc1);
    options.keepBc1To3 = false;
    TextureLevels decoded;
    ASSERT_TRUE(readDds(file.data(), file.size(), options, decoded, reason)) << reason;
    ASSERT_EQ(decoded.compressed, BlockFormat::none);
    ASSERT_EQ(kept.blockBytes.size(), 1u);
    EXPECT_EQ(kept.blockBytes[0], 32u);
    EXPECT_EQ(decodedLevel(BlockFormat::bc1, kept.blocks.data() + kept.blockAt[0], 8, 8),
              decoded.images[0].pixels);
    // BC7 cannot be turned upside down as blocks: decoded even for a driver that has it.
    spec.fourCc.clear();
    spec.dxgi = 98;
    spec.data = randomBlocks(random, BlockFormat::bc7, 8, 8);
    const std::vector<unsigned char> bc7 = ddsFile(spec);
    options.keepBc7 = true;
    ASSERT_TRUE(readDds(bc7.data(), bc7.size(), options, kept, reason)) << reason;
    EXPECT_EQ(kept.compressed, BlockFormat::none);
    options.bottomRowFirst = false;
    ASSERT_TRUE(readDds(bc7.data(), bc7.size(), options, kept, reason)) << reason;
    EXPECT_EQ(kept.compressed, BlockFormat::bc7) << "top row first, as a cube map's faces";
}

// ---- The noise volume

double sampleOf(const DecodedImage &volume, int x, int y, int z, int channel) {
    const int size = volume.width;
    std::uint16_t value = 0;
    std::memcpy(
        &value,
        &volume.pixels[((static_cast<std::size_t>(z * size + y) * size + x) * 4 + channel) * 2], 2);
    return value / 65535.0;
}

// Each channel an octave: its mean and spread half the one before, its changes from texel to
// texel (against its spread) twice as fast; and across the volume's faces no seam, the last
// texel as close to the first as to its own neighbour.
TEST(NoiseVolume, TilesWithoutSeamsEachChannelItsOctave) {
    DecodedImage volume;
    const int size = 64;
    makeNoiseVolume(size, volume);
    ASSERT_EQ(volume.width, size);
    ASSERT_EQ(volume.height, size * size);
    ASSERT_EQ(volume.pixels.size(), static_cast<std::size_t>(size) * size * size * 8);
    double mean[4] = {};
    double spread[4] = {};
    double steps[4] = {};
    double seams[4] = {};
    for (int c = 0; c < 4; ++c) {
        double sum = 0;
        double squares = 0;
        double step = 0;
        double seam = 0;
        for (int z = 0; z < size; ++z) {
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const double v = sampleOf(volume, x, y, z, c);
                    sum += v;
                    squares += v * v;
                    // Along each axis to the next texel, round the volume for the last.
                    const double next[3] = {sampleOf(volume, (x + 1) % size, y, z, c),
                                            sampleOf(volume, x, (y + 1) % size, z, c),
                                            sampleOf(volume, x, y, (z + 1) % size, c)};
                    const int at[3] = {x, y, z};
                    for (int axis = 0; axis < 3; ++axis) {
                        const double d = (next[axis] - v) * (next[axis] - v);
                        (at[axis] == size - 1 ? seam : step) += d;
                    }
                }
            }
        }
        const double count = static_cast<double>(size) * size * size;
        mean[c] = sum / count;
        spread[c] = std::sqrt(squares / count - mean[c] * mean[c]);
        steps[c] = std::sqrt(step / (3 * count - 3 * count / size));
        seams[c] = std::sqrt(seam / (3 * count / size));
    }
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_NEAR(mean[c], std::ldexp(1.0, -c - 2), 0.1 * std::ldexp(1.0, -c - 2));
        // No seam: the step across the volume's edge is the size of any other step.
        EXPECT_NEAR(seams[c] / steps[c], 1.0, 0.15);
        if (c > 0) {
            EXPECT_NEAR(spread[c] / spread[c - 1], 0.5, 0.08);
            // Twice the frequency: twice the change a texel for its spread (below the texel
            // rate, where the last octave of a 64 volume still is: 32 cells, 2 texels each).
            EXPECT_NEAR((steps[c] / spread[c]) / (steps[c - 1] / spread[c - 1]), 2.0, 0.35);
        }
    }
    // Made again, the same volume: the noise has no seed of its own.
    DecodedImage again;
    makeNoiseVolume(size, again);
    EXPECT_EQ(again.pixels, volume.pixels);
}

// ---- Cube maps from one image

// A cross cut up gives the set it was made of: faces 4 x 4, each a flat colour of its own and
// a marked corner (its first texel) that shows which way it lies.
TEST(CubeFaces, ACrossGivesTheFacesItIsMadeOf) {
    const int side = 4;
    const auto faceColour = [](int face, int x, int y) {
        return std::array<unsigned char, 3>{static_cast<unsigned char>(40 * face + 10),
                                            static_cast<unsigned char>(x == 0 && y == 0 ? 255 : 0),
                                            static_cast<unsigned char>(16 * y + x)};
    };
    struct Layout {
        const char *name;
        int columns;
        int rows;
        int at[6][2];
    };
    const Layout layouts[] = {
        {"horizontal", 4, 3, {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}}},
        {"vertical", 3, 4, {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {1, 3}}},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        DecodedImage cross;
        cross.width = layout.columns * side;
        cross.height = layout.rows * side;
        cross.channels = 3;
        cross.pixels.assign(static_cast<std::size_t>(cross.width * cross.height) * 3, 0);
        for (int face = 0; face < 6; ++face) {
            // The vertical cross's -z lies upside down, joined to -y at its bottom edge.
            const bool turned = layout.columns == 3 && face == 5;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const int px = layout.at[face][0] * side + (turned ? side - 1 - x : x);
                    const int py = layout.at[face][1] * side + (turned ? side - 1 - y : y);
                    const auto colour = faceColour(face, x, y);
                    std::memcpy(
                        &cross.pixels[(static_cast<std::size_t>(py) * cross.width + px) * 3],
                        colour.data(), 3);
                }
            }
        }
        std::vector<DecodedImage> faces;
        std::string reason;
        ASSERT_TRUE(cubeFacesFromImage(cross, 16384, faces, reason)) << reason;
        ASSERT_EQ(faces.size(), 6u);
        for (int face = 0; face < 6; ++face) {
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const auto colour = faceColour(face, x, y);
                    ASSERT_EQ(
                        std::memcmp(&faces[static_cast<std::size_t>(face)]
                                         .pixels[(static_cast<std::size_t>(y) * side + x) * 3],
                                    colour.data(), 3),
                        0)
                        << "face " << face << " (" << x << ", " << y << ")";
                }
            }
        }
    }
    // Neither a cross nor 2:1: said.
    DecodedImage odd;
    odd.width = 300;
    odd.height = 200;
    odd.channels = 3;
    odd.pixels.assign(std::size_t{300} * 200 * 3, 0);
    std::vector<DecodedImage> faces;
    std::string reason;
    EXPECT_FALSE(cubeFacesFromImage(odd, 16384, faces, reason));
    EXPECT_EQ(reason, "300 x 200 pixels: a cube map from one image takes an equirectangular "
                      "panorama of 2:1, a horizontal cross of 4:3 or a vertical cross of 3:4");
}

} // namespace
