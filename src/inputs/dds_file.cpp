// DDS files, read here: Debian has no library that reads them. stb_image leaves DDS out, and
// the packaged texture tools (nvidia-texture-tools, crunch, ...) are encoders with readers of
// their own built in, not libraries, and none keeps the blocks as they are for GL. The format
// is a fixed header, an optional second one (DX10), and the images one after another; every
// size is checked against the file before it is trusted.
#include "inputs/dds_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The header's flags and capabilities this reader looks at.
constexpr std::uint32_t pixelAlphaFlag = 0x1;     // DDPF_ALPHAPIXELS
constexpr std::uint32_t pixelAlphaOnlyFlag = 0x2; // DDPF_ALPHA
constexpr std::uint32_t pixelFourCcFlag = 0x4;    // DDPF_FOURCC
constexpr std::uint32_t pixelRgbFlag = 0x40;      // DDPF_RGB
constexpr std::uint32_t pixelLuminanceFlag = 0x20000;
constexpr std::uint32_t cubeMapCaps = 0x200;
// Six bits, one for each face; readHeader wants all of them set.
constexpr std::uint32_t allFacesCaps = 0xfc00;
constexpr std::uint32_t volumeCaps = 0x200000;
constexpr std::uint32_t dx10CubeFlag = 0x4;

// Builds a little-endian number byte by byte, so neither the host's byte order nor the alignment
// of at matters. The last byte is made unsigned before its shift, which could otherwise reach an
// int's sign bit. The caller must make sure that four bytes are there.
std::uint32_t word(const unsigned char *at) {
    return at[0] | (at[1] << 8) | (at[2] << 16) | (std::uint32_t{at[3]} << 24);
}

// The first character becomes the lowest byte, as word reads it from a file: DXT1 is 0x31545844.
// text needs at least four characters.
std::uint32_t fourCc(const char *text) {
    return word(reinterpret_cast<const unsigned char *>(text));
}

// How the pixels of an uncompressed file are stored.
enum class Storage { masks, half4, float4, float3, unorm16x4 };

// How a file stores its pixels, and what decodeLevel makes of them. When block is not none,
// storage, bytesPerPixel and masks play no part.
struct Layout {
    BlockFormat block = BlockFormat::none;
    Storage storage = Storage::masks;
    int bytesPerPixel = 0;
    // For masks: red, green, blue, alpha (0 where absent); luminance files use red alone.
    std::uint32_t masks[4] = {};
    // When set, convertPixel skips green and blue whatever their masks hold.
    bool luminance = false;
    // What comes out: channels and bits (8, 16, or 32 for floats).
    int channels = 4;
    // One size for all channels of a pixel, so the widest channel decides it.
    int bits = 8;
};

int maskBits(std::uint32_t mask) {
    int bits = 0;
    // Each step clears the lowest set bit, so the loop runs once per set bit: 0xf800 gives 5.
    for (; mask != 0; mask &= mask - 1) {
        ++bits;
    }
    return bits;
}

int maskShift(std::uint32_t mask) {
    int shift = 0;
    // The test for 0 ends the loop for an absent channel, which gets shift 0; 0x07e0 gives 5.
    while (mask != 0 && (mask & 1U) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

Layout maskLayout(int bytes, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a,
                  bool luminance) {
    Layout layout;
    layout.bytesPerPixel = bytes;
    layout.masks[0] = r;
    layout.masks[1] = g;
    layout.masks[2] = b;
    layout.masks[3] = a;
    layout.luminance = luminance;
    // An absent green or blue still counts as a channel and comes out as 0; an absent alpha is
    // left out. These counts must match the samples convertPixel writes.
    layout.channels = luminance ? (a != 0 ? 2 : 1) : (a != 0 ? 4 : 3);
    int widest = 0;
    for (const std::uint32_t mask : layout.masks) {
        widest = std::max(widest, maskBits(mask));
    }
    // A 10-bit channel would lose precision in 8 bits, so it widens the whole pixel to 16; a 5-6-5
    // pixel stays at 8.
    layout.bits = widest > 8 ? 16 : 8;
    return layout;
}

// For pixels that are copied or widened sample by sample. The masks stay 0, since convertPixel
// does not reach them for these storages.
Layout directLayout(Storage storage, int bytes, int channels, int bits) {
    Layout layout;
    layout.storage = storage;
    layout.bytesPerPixel = bytes;
    layout.channels = channels;
    layout.bits = bits;
    return layout;
}

Layout blockLayout(BlockFormat format) {
    Layout layout;
    layout.block = format;
    layout.channels = 4;
    // Signed formats decode to floats, which can hold negative values; the others give bytes.
    // decodeLevel copies 16 or 4 bytes a texel on the strength of this.
    layout.bits = blockFormatSigned(format) ? 32 : 8;
    return layout;
}

// The DX10 header's formats read, by their DXGI numbers; sRGB forms are read as stored, as
// every image is (no colour conversion).
bool dxgiLayout(std::uint32_t format, Layout &layout) {
    switch (format) {
    case 2: // R32G32B32A32_FLOAT
        layout = directLayout(Storage::float4, 16, 4, 32);
        return true;
    case 6: // R32G32B32_FLOAT
        layout = directLayout(Storage::float3, 12, 3, 32);
        return true;
    case 10: // R16G16B16A16_FLOAT
        layout = directLayout(Storage::half4, 8, 4, 32);
        return true;
    case 11: // R16G16B16A16_UNORM
        layout = directLayout(Storage::unorm16x4, 8, 4, 16);
        return true;
    case 28: // R8G8B8A8_UNORM
    case 29:
        // convertPixel puts the first byte lowest, so mask 0xff is the first byte in the file: red
        // here, blue in the B8G8R8A8 cases.
        layout = maskLayout(4, 0xff, 0xff00, 0xff0000, 0xff000000, false);
        return true;
    case 87: // B8G8R8A8_UNORM
    case 91:
        layout = maskLayout(4, 0xff0000, 0xff00, 0xff, 0xff000000, false);
        return true;
    case 88: // B8G8R8X8_UNORM
    case 93:
        // An alpha mask of 0 drops the fourth byte, so the image has three channels.
        layout = maskLayout(4, 0xff0000, 0xff00, 0xff, 0, false);
        return true;
    case 49: // R8G8_UNORM: (r, g, 0, 1), as GL samples a two-channel texture
        layout = maskLayout(2, 0xff, 0xff00, 0, 0, false);
        return true;
    case 61: // R8_UNORM: (r, 0, 0, 1)
        layout = maskLayout(1, 0xff, 0, 0, 0, false);
        return true;
    case 70: // BC1: typeless, unsigned, sRGB
    case 71:
    case 72:
        layout = blockLayout(BlockFormat::bc1);
        return true;
    case 73:
    case 74:
    case 75:
        layout = blockLayout(BlockFormat::bc2);
        return true;
    case 76:
    case 77:
    case 78:
        layout = blockLayout(BlockFormat::bc3);
        return true;
    case 79:
    case 80:
        layout = blockLayout(BlockFormat::bc4);
        return true;
    case 81:
        layout = blockLayout(BlockFormat::bc4Signed);
        return true;
    case 82:
    case 83:
        layout = blockLayout(BlockFormat::bc5);
        return true;
    case 84:
        layout = blockLayout(BlockFormat::bc5Signed);
        return true;
    case 97:
    case 98:
    case 99:
        layout = blockLayout(BlockFormat::bc7);
        return true;
    default:
        return false;
    }
}

// The format named by the header's FourCC: a block format, or one of the old numbered ones.
bool fourCcLayout(std::uint32_t code, Layout &layout) {
    // DXT2 and DXT4 hold colours already multiplied by alpha. They map to the same block formats
    // as DXT3 and DXT5, so that difference is not recorded and the colours pass on as stored.
    const struct {
        const char *name;
        BlockFormat format;
    } blocks[] = {
        {"DXT1", BlockFormat::bc1}, {"DXT2", BlockFormat::bc2},       {"DXT3", BlockFormat::bc2},
        {"DXT4", BlockFormat::bc3}, {"DXT5", BlockFormat::bc3},       {"ATI1", BlockFormat::bc4},
        {"BC4U", BlockFormat::bc4}, {"BC4S", BlockFormat::bc4Signed}, {"ATI2", BlockFormat::bc5},
        {"BC5U", BlockFormat::bc5}, {"BC5S", BlockFormat::bc5Signed}};
    for (const auto &block : blocks) {
        if (code == fourCc(block.name)) {
            layout = blockLayout(block.format);
            return true;
        }
    }
    // The older formats put a plain number in the same field, so it is tried as a number once no
    // name has matched.
    switch (code) {
    case 36: // A16B16G16R16
        layout = directLayout(Storage::unorm16x4, 8, 4, 16);
        return true;
    case 113: // A16B16G16R16F
        layout = directLayout(Storage::half4, 8, 4, 32);
        return true;
    case 116: // A32B32G32R32F
        layout = directLayout(Storage::float4, 16, 4, 32);
        return true;
    default:
        return false;
    }
}

// For error messages: a code below 256 is shown as a number, others as four characters, lowest
// byte first, with a question mark for what cannot be printed.
std::string fourCcText(std::uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((code >> (8 * i)) & 0xffU);
        text += c >= ' ' && c <= '~' ? c : '?';
    }
    return code < 256 ? std::to_string(code) : "'" + text + "'";
}

float halfToFloat(std::uint16_t half) {
    const int sign = (half >> 15) != 0 ? -1 : 1;
    const int exponent = (half >> 10) & 31;
    const int mantissa = half & 1023;
    if (exponent == 0) {
        // Zero and the subnormals: no hidden leading bit, in steps of 2 to the -24. The sign is
        // multiplied in, so that negative zero survives.
        return static_cast<float>(sign) * std::ldexp(static_cast<float>(mantissa), -24);
    }
    if (exponent == 31) {
        return mantissa == 0 ? static_cast<float>(sign) * HUGE_VALF : NAN;
    }
    // Adding 1024 restores the hidden leading bit, and 25 is the exponent bias of 15 plus the 10
    // mantissa bits. 0x3c00 has exponent 15 and mantissa 0: 1024 times 2 to the -10, which is 1.
    return static_cast<float>(sign) *
           std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
}

// One pixel of an uncompressed layout into channels samples of layout.bits.
void convertPixel(const Layout &layout, const unsigned char *in, unsigned char *out) {
    if (layout.storage == Storage::masks) {
        // Gathers one to four bytes, lowest first, into one number that the masks can be applied
        // to.
        std::uint32_t pixel = 0;
        for (int i = 0; i < layout.bytesPerPixel; ++i) {
            pixel |= std::uint32_t{in[i]} << (8 * i);
        }
        // Counts the samples written, apart from the channel number, so skipped channels leave no
        // gap: luminance with alpha writes channels 0 and 3 as samples 0 and 1.
        std::size_t c = 0;
        for (int channel = 0; channel < 4; ++channel) {
            const std::uint32_t mask = layout.masks[channel];
            if (layout.luminance && channel != 0 && channel != 3) {
                continue;
            }
            if (mask == 0 && channel == 3) {
                continue; // no alpha: none stored
            }
            // The largest value the channel can hold, 31 for five bits; 0 when the mask is absent.
            const std::uint32_t top = mask >> maskShift(mask);
            const std::uint32_t value = (pixel & mask) >> maskShift(mask);
            const std::uint32_t full = layout.bits == 16 ? 65535 : 255;
            // Scales to the full range with rounding: 16 of 31 gives (16 * 255 + 15) / 31 = 132,
            // and 31 gives 255. The product is taken in 64 bits, because a wide mask times 65535
            // overflows 32. An absent colour channel gives 0, which also avoids dividing by 0.
            const std::uint32_t scaled =
                top == 0
                    ? 0
                    : static_cast<std::uint32_t>((std::uint64_t{value} * full + top / 2) / top);
            if (layout.bits == 16) {
                const auto sample = static_cast<std::uint16_t>(scaled);
                std::memcpy(out + 2 * c, &sample, 2);
            } else {
                out[c] = static_cast<unsigned char>(scaled);
            }
            ++c;
        }
        return;
    }
    const auto channels = static_cast<std::size_t>(layout.channels);
    for (std::size_t c = 0; c < channels; ++c) {
        if (layout.storage == Storage::unorm16x4) {
            std::memcpy(out + 2 * c, in + 2 * c, 2);
        } else if (layout.storage == Storage::half4) {
            std::uint16_t half = 0;
            std::memcpy(&half, in + 2 * c, 2);
            const float value = halfToFloat(half);
            std::memcpy(out + 4 * c, &value, 4);
        } else {
            // Serves float4 and float3 alike: both store four bytes a sample and differ just in
            // layout.channels.
            std::memcpy(out + 4 * c, in + 4 * c, 4);
        }
    }
}

// What readHeader finds out and readFile works from. The defaults describe a plain file: one
// level, one face, and data right after the four magic bytes and the 124-byte header.
struct Header {
    int width = 0;
    int height = 0;
    int levels = 1;
    int faces = 1;
    std::size_t dataAt = 128;
    Layout layout;
};

// Offsets count from the start of the file, magic included; readFile has checked the magic before.
// On failure header may be partly filled and must not be used.
bool readHeader(const unsigned char *data, std::size_t size, Header &header, std::string &reason) {
    if (size < 128) {
        reason = "the DDS file ends early (truncated): its header takes 128 bytes";
        return false;
    }
    // Both structures state their own size, the header at offset 4 and the pixel format at offset
    // 76, which makes a cheap test before any other field is used.
    if (word(data + 4) != 124 || word(data + 76) != 32) {
        reason = "corrupt DDS header: its sizes are " + std::to_string(word(data + 4)) + " and " +
                 std::to_string(word(data + 76)) + ", not 124 and 32";
        return false;
    }
    const std::uint32_t height = word(data + 12);
    const std::uint32_t width = word(data + 16);
    const std::uint32_t mipmaps = word(data + 28);
    const std::uint32_t pixelFlags = word(data + 80);
    const std::uint32_t code = word(data + 84);
    const std::uint32_t caps2 = word(data + 112);
    // The bound of 16777216 a side keeps the casts to int in range, and even at 16 bytes a pixel
    // the size of a level stays within 64 bits.
    if (width == 0 || height == 0 || width > 0x1000000 || height > 0x1000000) {
        reason = "corrupt DDS header: an image of " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels";
        return false;
    }
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    if ((caps2 & volumeCaps) != 0) {
        reason = "a volume DDS file, which is not read (a sampler3D takes a stack of images)";
        return false;
    }
    if ((caps2 & cubeMapCaps) != 0) {
        // The cube flag alone is not enough: readFile walks six faces in a fixed order, so a file
        // with some left out would be read at the wrong places.
        if ((caps2 & allFacesCaps) != allFacesCaps) {
            reason = "a DDS cube map without all six faces, which is not read";
            return false;
        }
        header.faces = 6;
    }
    // Tested before the other codes: DX10 names no format itself but says that a second header of
    // 20 bytes follows, which moves the data from 128 to 148.
    if ((pixelFlags & pixelFourCcFlag) != 0 && code == fourCc("DX10")) {
        if (size < 148) {
            reason = "the DDS file ends early (truncated): its headers take 148 bytes";
            return false;
        }
        header.dataAt = 148;
        const std::uint32_t format = word(data + 128);
        const std::uint32_t dimension = word(data + 132);
        const std::uint32_t misc = word(data + 136);
        const std::uint32_t array = word(data + 140);
        if (dimension != 3) {
            reason = dimension == 4 ? "a volume DDS file, which is not read (a sampler3D takes a "
                                      "stack of images)"
                                    : "a DDS file of resource dimension " +
                                          std::to_string(dimension) + " (only 2D images are read)";
            return false;
        }
        // A count of 0 passes like 1, as a single image.
        if (array > 1) {
            reason = "a DDS array of " + std::to_string(array) + " images, which is not read";
            return false;
        }
        // Either header can mark a cube map; faces may already be 6 from the first one.
        if ((misc & dx10CubeFlag) != 0) {
            header.faces = 6;
        }
        if (!dxgiLayout(format, header.layout)) {
            reason = "a DDS file of DXGI format " + std::to_string(format) +
                     ", which is not read (reads BC1 to BC5, BC7, 8-bit RGBA, 16-bit and float "
                     "RGBA)";
            return false;
        }
    } else if ((pixelFlags & pixelFourCcFlag) != 0) {
        if (!fourCcLayout(code, header.layout)) {
            reason = "a DDS file of format " + fourCcText(code) +
                     ", which is not read (reads BC1 to BC5, BC7, 8-bit RGBA, 16-bit and float "
                     "RGBA)";
            return false;
        }
    } else {
        const std::uint32_t bits = word(data + 88);
        const std::uint32_t r = word(data + 92);
        const std::uint32_t g = word(data + 96);
        const std::uint32_t b = word(data + 100);
        // Without an alpha flag the mask field is ignored, so the spare bits of a pixel do not
        // turn into an alpha channel.
        const std::uint32_t a =
            (pixelFlags & (pixelAlphaFlag | pixelAlphaOnlyFlag)) != 0 ? word(data + 104) : 0;
        const bool known =
            (pixelFlags & (pixelRgbFlag | pixelLuminanceFlag | pixelAlphaOnlyFlag)) != 0;
        // Whole bytes up to four are what convertPixel can gather into its 32-bit pixel. With all
        // four masks 0 there would be nothing to extract.
        if (!known || (bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
            (r == 0 && g == 0 && b == 0 && a == 0)) {
            reason = "corrupt DDS header: an uncompressed format of " + std::to_string(bits) +
                     " bits a pixel with no channels the reader knows";
            return false;
        }
        if ((pixelFlags & (pixelRgbFlag | pixelLuminanceFlag)) == 0) {
            // Alpha alone: (0, 0, 0, a).
            header.layout = maskLayout(static_cast<int>(bits / 8), 0, 0, 0, a, false);
            header.layout.channels = 4;
        } else {
            header.layout = maskLayout(static_cast<int>(bits / 8), r, g, b, a,
                                       (pixelFlags & pixelLuminanceFlag) != 0);
        }
    }
    // Halving the longer side down to 1: 256 x 64 gives 8 + 1 = 9 levels, and so does 300 x 200,
    // as log2 is rounded down.
    const int fullChain =
        1 + static_cast<int>(std::floor(std::log2(static_cast<double>(std::max(width, height)))));
    // A count of 0 means the image alone. The cap at 64 keeps a huge count from turning negative
    // as an int, and since the longest chain possible here is 25, a capped count still fails the
    // next test.
    header.levels = mipmaps == 0 ? 1 : static_cast<int>(std::min<std::uint32_t>(mipmaps, 64));
    if (header.levels > fullChain) {
        reason = "corrupt DDS header: it names " + std::to_string(mipmaps) +
                 " mipmap levels, more than the " + std::to_string(fullChain) + " of a " +
                 std::to_string(width) + " x " + std::to_string(height) + " image";
        return false;
    }
    if (header.faces == 6 && width != height) {
        reason = "corrupt DDS header: a cube map of " + std::to_string(width) + " x " +
                 std::to_string(height) + " faces (they must be square)";
        return false;
    }
    return true;
}

// Halves rounding down but not below 1: a 256 x 64 image has level 7 at 2 x 1. level stays under
// 32, as the shift needs, because readHeader bounds the chain.
int levelSide(int side, int level) {
    return std::max(1, side >> level);
}

// Rows are taken as packed, without padding: 5 x 5 pixels of 3 bytes take 75. readFile uses this
// both to check the file's length and to step through it, so the two agree.
std::size_t storedBytes(const Layout &layout, int width, int height) {
    return layout.block != BlockFormat::none
               ? blockLevelBytes(layout.block, width, height)
               : static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                     static_cast<std::size_t>(layout.bytesPerPixel);
}

// Decodes one level (blocks or stored pixels) into image, its rows bottom first when asked.
// rows is the level's height, or fewer for the top rows alone.
void decodeLevel(const Layout &layout, const unsigned char *in, int width, bool bottomRowFirst,
                 int rows, DecodedImage &image) {
    image.width = width;
    image.height = rows;
    image.channels = layout.channels;
    image.bits = layout.bits;
    const std::size_t pixelBytes =
        static_cast<std::size_t>(layout.channels) * static_cast<std::size_t>(layout.bits / 8);
    image.pixels.assign(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) * pixelBytes, 0);
    // Maps a row counted from the top of the file's level to its place in the output: with 4 rows
    // flipped, row 0 goes to row 3.
    const auto rowAt = [&](int y) {
        return static_cast<std::size_t>(bottomRowFirst ? rows - 1 - y : y) *
               static_cast<std::size_t>(width) * pixelBytes;
    };
    if (layout.block == BlockFormat::none) {
        const std::size_t inRow =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.bytesPerPixel);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < width; ++x) {
                convertPixel(layout,
                             in + static_cast<std::size_t>(y) * inRow +
                                 static_cast<std::size_t>(x * layout.bytesPerPixel),
                             image.pixels.data() + rowAt(y) +
                                 static_cast<std::size_t>(x) * pixelBytes);
            }
        }
        return;
    }
    // Rounded up, since a partly used block is stored whole: a width of 5 takes 2 blocks.
    const int blocksWide = (width + 3) / 4;
    const bool floats = blockFormatSigned(layout.block);
    // Stops at the last block row that holds a wanted row, so rows = 1 decodes just the first row
    // of blocks.
    for (int by = 0; by * 4 < rows; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx) {
            const unsigned char *block =
                in + (static_cast<std::size_t>(by) * static_cast<std::size_t>(blocksWide) +
                      static_cast<std::size_t>(bx)) *
                         blockBytes(layout.block);
            // Room for 16 texels of four samples, row by row from the block's top.
            unsigned char texels[64];
            float values[64];
            if (floats) {
                decodeSignedBlock(layout.block, block, values);
            } else {
                decodeBlock(layout.block, block, texels);
            }
            // Edge blocks reach past the image, and the extra texels are dropped: at width 5 the
            // second block gives just its first column.
            for (int ty = 0; ty < 4 && by * 4 + ty < rows; ++ty) {
                for (int tx = 0; tx < 4 && bx * 4 + tx < width; ++tx) {
                    unsigned char *out = image.pixels.data() + rowAt(by * 4 + ty) +
                                         static_cast<std::size_t>(bx * 4 + tx) * pixelBytes;
                    const int within = 4 * ty + tx;
                    const auto texel = static_cast<std::size_t>(within);
                    if (floats) {
                        // Four floats, as many bytes as pixelBytes is for the 32-bit layouts that
                        // blockLayout makes.
                        std::memcpy(out, values + 4 * texel, 16);
                    } else {
                        std::memcpy(out, texels + 4 * texel, 4);
                    }
                }
            }
        }
    }
}

// The caller's options say, by family, which blocks may stay as they are. Uncompressed layouts
// come to the default and are converted.
bool keepCompressed(const Layout &layout, const DdsOptions &options) {
    switch (layout.block) {
    case BlockFormat::bc1:
    case BlockFormat::bc2:
    case BlockFormat::bc3:
        return options.keepBc1To3;
    case BlockFormat::bc4:
    case BlockFormat::bc4Signed:
    case BlockFormat::bc5:
    case BlockFormat::bc5Signed:
        return options.keepBc4And5;
    case BlockFormat::bc7:
        return options.keepBc7;
    default:
        return false;
    }
}

} // namespace

// Both readDds: file, when given, is data's own vector, which compressed blocks are kept in.
bool readFile(const unsigned char *data, std::size_t size, std::vector<unsigned char> *file,
              const DdsOptions &options, TextureLevels &levels, std::string &reason) {
    // Emptied first and filled only after the last check, so a false return leaves levels empty
    // and file not yet moved from.
    levels = TextureLevels();
    Header header;
    if (size < 4 || std::memcmp(data, "DDS ", 4) != 0) {
        reason = "not a DDS file";
        return false;
    }
    if (!readHeader(data, size, header, reason)) {
        return false;
    }
    const Layout &layout = header.layout;
    // What the file must hold: every face's every level, one after another.
    std::size_t faceBytes = 0;
    for (int level = 0; level < header.levels; ++level) {
        faceBytes +=
            storedBytes(layout, levelSide(header.width, level), levelSide(header.height, level));
    }
    // Cannot wrap below 0: readHeader has made sure that the file reaches dataAt.
    const std::size_t available = size - header.dataAt;
    // Bytes left over after the last level are accepted; just a shortage is an error.
    if (available < faceBytes * static_cast<std::size_t>(header.faces)) {
        int whole = 0;
        std::size_t used = 0;
        // For a single image, counts the levels that fit whole, to give a more telling message.
        // The chain as a whole does not fit, so the loop breaks before it runs out of levels.
        while (header.faces == 1 && whole < header.levels) {
            used += storedBytes(layout, levelSide(header.width, whole),
                                levelSide(header.height, whole));
            if (used > available) {
                break;
            }
            ++whole;
        }
        if (header.faces == 1 && whole > 0) {
            reason = "the DDS file holds " + std::to_string(whole) + " of the " +
                     std::to_string(header.levels) +
                     " mipmap levels its header names (its mipmap chain is cut short)";
        } else {
            reason = "the DDS file ends early (truncated): its " +
                     std::string(blockFormatName(layout.block)) + " " +
                     (header.faces == 6 ? "cube map" : "image") + " takes " +
                     std::to_string(faceBytes * static_cast<std::size_t>(header.faces)) +
                     " bytes, the file holds " + std::to_string(available);
        }
        return false;
    }
    // Limits what is handed out, not what is checked: the file must still hold its whole chain.
    const int wantedLevels = options.firstLevelOnly ? 1 : header.levels;
    bool compressed = keepCompressed(layout, options);
    // The limits, before anything is allocated: the blocks kept, or the pixels decoded.
    if (compressed) {
        // Given as one 8-bit channel, since no pixels are decoded on this path; the bytes of the
        // blocks are compared with the limit right after.
        if (!imageWithinLimits(static_cast<unsigned long>(header.width),
                               static_cast<unsigned long>(header.height), 1, 8, options.limits,
                               reason)) {
            return false;
        }
        if (faceBytes > options.limits.maxBytes) {
            reason = "the DDS file's blocks take " + std::to_string(faceBytes >> 20) +
                     " MiB, more than the " + std::to_string(options.limits.maxBytes >> 20) +
                     " MiB allowed for one image";
            return false;
        }
    }
    const bool flip = options.bottomRowFirst;
    // Blocks turned upside down as they are where every level's rows fill its blocks; else
    // the image is decoded, as for a driver without the format.
    if (compressed && flip) {
        for (int level = 0; level < wantedLevels; ++level) {
            const int height = levelSide(header.height, level);
            // A height of 4 or less fits in one block row; above that, a multiple of 4 is needed.
            // One failing level decodes the whole set, as levels.compressed holds for all of it:
            // height 12 passes, but its next level of 6 does not.
            if (layout.block == BlockFormat::bc7 || (height > 4 && height % 4 != 0)) {
                compressed = false;
            }
        }
    }
    // Also reached when the flip has just ruled out keeping the blocks, so the decoded size is
    // checked with its real channels and bits.
    if (!compressed && !imageWithinLimits(static_cast<unsigned long>(header.width),
                                          static_cast<unsigned long>(header.height),
                                          layout.channels, layout.bits, options.limits, reason)) {
        return false;
    }
    levels.faces = header.faces;
    levels.levels = wantedLevels;
    levels.compressed = compressed ? layout.block : BlockFormat::none;
    // Ordered face by face, with a face's levels side by side: with 3 levels, level 1 of face 2 is
    // at 2 * 3 + 1 = 7.
    levels.images.resize(static_cast<std::size_t>(header.faces) *
                         static_cast<std::size_t>(wantedLevels));
    if (compressed) {
        // The file's own bytes, taken over (or copied, when they are not the reader's to take).
        if (file != nullptr) {
            levels.blocks = std::move(*file);
        } else {
            levels.blocks.assign(data, data + size);
        }
        // From here on data points into the buffer that is kept, so the offsets recorded below
        // count from the start of the file, header included.
        data = levels.blocks.data();
    }
    const unsigned char *at = data + header.dataAt;
    // The top row, from the first level as the file holds it, before any block is turned.
    if (options.topRow) {
        decodeLevel(layout, at, header.width, false, 1, levels.topRow);
    }
    for (int face = 0; face < header.faces; ++face) {
        // Runs over the levels that are not wanted too, because at has to pass them to reach the
        // next face.
        for (int level = 0; level < header.levels; ++level) {
            const int width = levelSide(header.width, level);
            const int height = levelSide(header.height, level);
            const std::size_t bytes = storedBytes(layout, width, height);
            if (level < wantedLevels) {
                DecodedImage &image = levels.images[static_cast<std::size_t>(face) *
                                                        static_cast<std::size_t>(wantedLevels) +
                                                    static_cast<std::size_t>(level)];
                if (compressed) {
                    image.width = width;
                    image.height = height;
                    // No pixels are held here, so channels and bits are 0; the image carries just
                    // the level's size.
                    image.channels = 0;
                    image.bits = 0;
                    const auto offset = static_cast<std::size_t>(at - data);
                    // blockAt and blockBytes grow in the order of levels.images, so one index
                    // serves all three.
                    levels.blockAt.push_back(offset);
                    levels.blockBytes.push_back(bytes);
                    if (flip) {
                        // Turned in place within the kept buffer. The test of heights above has
                        // made sure that the rows of this level can be turned by blocks.
                        flipBlockLevel(layout.block, levels.blocks.data() + offset, width, height);
                    }
                } else {
                    decodeLevel(layout, at, width, flip, height, image);
                }
            }
            at += bytes;
        }
    }
    return true;
}

// data stays the caller's: without a vector to take over, kept blocks are copied.
bool readDds(const unsigned char *data, std::size_t size, const DdsOptions &options,
             TextureLevels &levels, std::string &reason) {
    return readFile(data, size, nullptr, options, levels, reason);
}

bool readDds(std::vector<unsigned char> &&file, const DdsOptions &options, TextureLevels &levels,
             std::string &reason) {
    // Taken before the call, since readFile may move the vector's contents into levels. That
    // happens when blocks are kept; otherwise file keeps its bytes.
    const unsigned char *data = file.data();
    const std::size_t size = file.size();
    return readFile(data, size, &file, options, levels, reason);
}

// The way in for callers that want one plain picture: the first level of a file with one face.
// image is assigned at the very end, so a failure leaves it as it was.
bool decodeDdsImage(const unsigned char *data, std::size_t size, bool bottomRowFirst,
                    const ImageLimits &limits, DecodedImage &image, std::string &reason) {
    DdsOptions options;
    options.bottomRowFirst = bottomRowFirst;
    options.limits = limits;
    options.firstLevelOnly = true;
    TextureLevels levels;
    if (!readDds(data, size, options, levels, reason)) {
        return false;
    }
    if (levels.faces != 1) {
        reason = "a cube-map DDS file, which only a samplerCube takes (--cubemap NAME=FILE)";
        return false;
    }
    // One face and one level make exactly one entry, so index 0 is there.
    image = std::move(levels.images[0]);
    return true;
}
