// The block-compressed formats, decoded as OpenGL's extensions define them (S3TC for
// BC1 to BC3, RGTC for BC4 and BC5, BPTC for BC7). Only needed where a driver lacks one, so
// written for plainness rather than speed; Debian has no library that decodes them (its
// texture tools encode, or decode BC1 to BC3 alone, inside programs).
#include "inputs/block_formats.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// ---- BC1 to BC5

struct Colour {
    // Each channel holds 0 to 255; decodeBlock narrows them to bytes at the end without a clamp,
    // so the steps before it must stay in that range.
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

// The top bits are repeated in the freed low ones so that the range is filled: 31 gives 248 | 7 =
// 255, where a plain shift would stop at 248.
Colour from565(unsigned value) {
    const unsigned r = (value >> 11) & 31U;
    const unsigned g = (value >> 5) & 63U;
    const unsigned b = value & 31U;
    return {static_cast<int>((r << 3) | (r >> 2)), static_cast<int>((g << 2) | (g >> 4)),
            static_cast<int>((b << 3) | (b >> 2)), 255};
}

// The weights must add up to total, which keeps each result between its two inputs. Division drops
// the fraction: 255 and 0 weighted 1, 1, 2 give 127.
Colour mix(Colour c0, Colour c1, int w0, int w1, int total) {
    return {(w0 * c0.r + w1 * c1.r) / total, (w0 * c0.g + w1 * c1.g) / total,
            (w0 * c0.b + w1 * c1.b) / total, 255};
}

// The colour half of BC1 to BC3: two 5:6:5 endpoints and sixteen 2-bit indices. BC1's
// endpoints in descending order select its three-colour mode, whose fourth entry is
// transparent black; BC2 and BC3 always use four colours.
void decodeColours(const unsigned char *block, bool threeColourMode, Colour out[16]) {
    // The bytes are joined by hand, low one first, so the value does not depend on the machine's
    // byte order.
    const unsigned v0 = block[0] | (block[1] << 8);
    const unsigned v1 = block[2] | (block[3] << 8);
    Colour palette[4];
    palette[0] = from565(v0);
    palette[1] = from565(v1);
    // The raw 16-bit values are compared, not the widened colours. With threeColourMode set, v0
    // above v1 gives four colours; v0 equal to or below v1 gives three and an entry with alpha 0.
    if (v0 > v1 || !threeColourMode) {
        palette[2] = mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = mix(palette[0], palette[1], 1, 2, 3);
    } else {
        palette[2] = mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = {0, 0, 0, 0};
    }
    for (int i = 0; i < 16; ++i) {
        // Each of bytes 4 to 7 is one row, its first texel in the lowest bits: texel 6 is byte 5
        // shifted right by 4.
        out[i] = palette[(block[4 + i / 4] >> (2 * (i % 4))) & 3U];
    }
}

// A BC4 channel (also BC3's alpha): two 8-bit endpoints and sixteen 3-bit indices.
void decodeChannel(const unsigned char *block, int out[16]) {
    const int v0 = block[0];
    const int v1 = block[1];
    int palette[8] = {v0, v1};
    // The order of the endpoints chooses the palette: v0 above v1 gives six steps between them,
    // otherwise four steps plus exact 0 and 255. Equal endpoints take the second path.
    if (v0 > v1) {
        for (int i = 1; i < 7; ++i) {
            // Adding 3 before dividing by 7 rounds to the nearest: 255 and 0 at i = 1 give 1533 /
            // 7 = 219, not 218.
            palette[i + 1] = ((7 - i) * v0 + i * v1 + 3) / 7;
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            palette[i + 1] = ((5 - i) * v0 + i * v1 + 2) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Indices cross byte borders (texel 2 has bits 6 to 8), so the six bytes are first joined into
    // one 48-bit number.
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= std::uint64_t{block[2 + i]} << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(indices >> (3 * i)) & 7U];
    }
}

// The signed form: endpoints from -127 to 127 (-128 reads as -127), values -1 to 1.
void decodeSignedChannel(const unsigned char *block, float out[16]) {
    const auto endpoint = [](unsigned char byte) {
        return std::max(-127, static_cast<int>(static_cast<signed char>(byte)));
    };
    const int v0 = endpoint(block[0]);
    const int v1 = endpoint(block[1]);
    float palette[8] = {static_cast<float>(v0), static_cast<float>(v1)};
    if (v0 > v1) {
        for (int i = 1; i < 7; ++i) {
            // Nothing is rounded here, unlike in decodeChannel: the palette stays on the -127 to
            // 127 scale in floats until the last loop divides it by 127.
            palette[i + 1] = static_cast<float>((7 - i) * v0 + i * v1) / 7.0f;
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            palette[i + 1] = static_cast<float>((5 - i) * v0 + i * v1) / 5.0f;
        }
        palette[6] = -127.0f;
        palette[7] = 127.0f;
    }
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= std::uint64_t{block[2 + i]} << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        out[i] = palette[(indices >> (3 * i)) & 7U] / 127.0f;
    }
}

// ---- BC7

// Which subset each texel of the 64 two-subset partitions is in: bit i for texel i.
const std::uint16_t twoSubsets[64] = {
    0xcccc, 0x8888, 0xeeee, 0xecc8, 0xc880, 0xfeec, 0xfec8, 0xec80, 0xc800, 0xffec, 0xfe80,
    0xe800, 0xffe8, 0xff00, 0xfff0, 0xf000, 0xf710, 0x008e, 0x7100, 0x08ce, 0x008c, 0x7310,
    0x3100, 0x8cce, 0x088c, 0x3110, 0x6666, 0x366c, 0x17e8, 0x0ff0, 0x718e, 0x399c, 0xaaaa,
    0xf0f0, 0x5a5a, 0x33cc, 0x3c3c, 0x55aa, 0x9696, 0xa55a, 0x73ce, 0x13c8, 0x324c, 0x3bdc,
    0x6996, 0xc33c, 0x9966, 0x0660, 0x0272, 0x04e4, 0x4e40, 0x2720, 0xc936, 0x936c, 0x39c6,
    0x639c, 0x9336, 0x9cc6, 0x817e, 0xe718, 0xccf0, 0x0fcc, 0x7744, 0xee22,
};

// The 64 three-subset partitions: two bits a texel, texel i at bits 2i.
const std::uint32_t threeSubsets[64] = {
    0xaa685050, 0x6a5a5040, 0x5a5a4200, 0x5450a0a8, 0xa5a50000, 0xa0a05050, 0x5555a0a0, 0x5a5a5050,
    0xaa550000, 0xaa555500, 0xaaaa5500, 0x90909090, 0x94949494, 0xa4a4a4a4, 0xa9a59450, 0x2a0a4250,
    0xa5945040, 0x0a425054, 0xa5a5a500, 0x55a0a0a0, 0xa8a85454, 0x6a6a4040, 0xa4a45000, 0x1a1a0500,
    0x0050a4a4, 0xaaa59090, 0x14696914, 0x69691400, 0xa08585a0, 0xaa821414, 0x50a4a450, 0x6a5a0200,
    0xa9a58000, 0x5090a0a8, 0xa8a09050, 0x24242424, 0x00aa5500, 0x24924924, 0x24499224, 0x50a50a50,
    0x500aa550, 0xaaaa4444, 0x66660000, 0xa5a0a5a0, 0x50a050a0, 0x69286928, 0x44aaaa44, 0x66666600,
    0xaa444444, 0x54a854a8, 0x95809580, 0x96969600, 0xa85454a8, 0x80959580, 0xaa141414, 0x96960000,
    0xaaaa1414, 0xa05050a0, 0xa0a5a5a0, 0x96000000, 0x40804080, 0xa9a8a9a8, 0xaaaaaa44, 0x2a4a5254,
};

// The texel of subset 1 (two subsets), and of subsets 1 and 2 (three), whose index is stored
// with one bit less; subset 0's is always texel 0.
const unsigned char twoSubsetAnchor[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,
    8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2, 8,  2, 2,
    2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2, 15,
};
// Each entry must name a texel that threeSubsets puts in subset 1 for the same partition;
// otherwise decodeBc7 shortens the wrong index and misplaces the bits after it.
const unsigned char threeSubsetAnchor1[64] = {
    3,  3,  15, 15, 8, 3,  15, 15, 8,  8,  6, 6,  6, 5,  3, 3,  3,  3,  8,  15, 3,  3,
    6,  10, 5,  8,  8, 6,  8,  5,  15, 15, 8, 15, 3, 5,  6, 10, 8,  15, 15, 3,  15, 5,
    15, 15, 15, 15, 3, 15, 5,  5,  5,  8,  5, 10, 5, 10, 8, 13, 15, 12, 3,  3,
};
const unsigned char threeSubsetAnchor2[64] = {
    15, 8, 8, 3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8, 3, 15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6, 6, 8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

// The layout of one mode, which drives every read in decodeBc7. A 0 means that the block has no
// such field.
struct Bc7Mode {
    int subsets;
    int partitionBits;
    int rotationBits;
    int selectionBits;
    int colourBits;
    int alphaBits;
    int endpointPBits; // one P-bit for each endpoint
    int sharedPBits;   // one P-bit for each subset
    // The width of an ordinary index; an anchor texel stores one bit less.
    int indexBits;
    int secondaryIndexBits;
};

// Indexed by mode number. Each row, with the bits that give the mode, must add up to 128: for mode
// 1 that is 2 + 6 partition + 72 colour + 2 P-bits + 46 index bits.
const Bc7Mode bc7Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// The second endpoint's share in 64ths, by index. Entries mirrored in a table add up to 64, as 21
// and 43 do.
const int weights2[4] = {0, 21, 43, 64};
const int weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
const int weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// The index looked up must have been read with the same width, as the table has 2, 3 or 4 bits'
// worth of entries.
const int *weightsFor(int bits) {
    return bits == 2 ? weights2 : bits == 3 ? weights3 : weights4;
}

// A running position in the block, lowest bit of each byte first. Every read moves it, so fields
// must be read in the order they are stored.
struct BitReader {
    const unsigned char *data;
    int at = 0;
    // The first bit read becomes the lowest of the result. A count of 0 returns 0 and moves
    // nothing, which lets decodeBc7 ask for fields a mode lacks.
    unsigned read(int count) {
        unsigned value = 0;
        for (int i = 0; i < count; ++i, ++at) {
            value |= ((data[at / 8] >> (at % 8)) & 1U) << i;
        }
        return value;
    }
};

// An endpoint's bits (with its P-bit below them) widened to eight by repeating the top ones.
int widen(unsigned value, int bits) {
    // Needs at least 4 bits, or the right shift's count would be negative; the modes here give 5
    // or more. With 5 bits, 17 becomes 136 | 4 = 140.
    return bits >= 8 ? static_cast<int>(value)
                     : static_cast<int>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

// Adding 32 rounds before the division by 64. Weight 0 gives e0 and 64 gives e1 exactly; 0 and 255
// at weight 21 give 5387 >> 6 = 84.
int interpolate(int e0, int e1, int weight) {
    return ((64 - weight) * e0 + weight * e1 + 32) >> 6;
}

// Reads the fields in stored order, widens the endpoints, finds each texel's subset, and only then
// reads the indices, whose widths depend on the partition's anchors. Moving one read would
// misplace all that follow.
void decodeBc7(const unsigned char *block, unsigned char texels[64]) {
    int modeNumber = 0;
    // The lowest set bit of byte 0 is the mode number: 0x10 is mode 4.
    while (modeNumber < 8 && ((block[0] >> modeNumber) & 1U) == 0) {
        ++modeNumber;
    }
    if (modeNumber == 8) {
        // No mode: the format's reserved encoding, which reads as transparent black.
        std::memset(texels, 0, 64);
        return;
    }
    const Bc7Mode &mode = bc7Modes[modeNumber];
    // Starts after the set bit that ends the mode number, so mode 4 has used five bits.
    BitReader bits{block, modeNumber + 1};
    const unsigned partition = bits.read(mode.partitionBits);
    const unsigned rotation = bits.read(mode.rotationBits);
    const unsigned selection = bits.read(mode.selectionBits);
    const int endpoints = 2 * mode.subsets;
    int value[6][4] = {};
    // The block stores red for all endpoints, then green, then blue, hence the channel in the
    // outer loop.
    for (int channel = 0; channel < 3; ++channel) {
        for (int e = 0; e < endpoints; ++e) {
            value[e][channel] = static_cast<int>(bits.read(mode.colourBits));
        }
    }
    for (int e = 0; e < endpoints; ++e) {
        value[e][3] = static_cast<int>(bits.read(mode.alphaBits));
    }
    int pBit[6] = {};
    for (int e = 0; mode.endpointPBits != 0 && e < endpoints; ++e) {
        pBit[e] = static_cast<int>(bits.read(1));
    }
    for (std::size_t s = 0; mode.sharedPBits != 0 && s < static_cast<std::size_t>(mode.subsets);
         ++s) {
        // Both endpoints of the subset share the one stored bit.
        pBit[2 * s] = pBit[2 * s + 1] = static_cast<int>(bits.read(1));
    }
    // A missing P-bit is not the same as a zero one: five bits of 31 widen to 255, but with a zero
    // below them they would be 62 in six bits, and widen to 251.
    const bool hasPBits = mode.endpointPBits != 0 || mode.sharedPBits != 0;
    int endpoint[6][4] = {};
    for (int e = 0; e < endpoints; ++e) {
        for (int channel = 0; channel < 4; ++channel) {
            const int width = channel < 3 ? mode.colourBits : mode.alphaBits;
            // Tested before the P-bits: a mode can have those without storing alpha, and a lone
            // P-bit is too narrow for widen.
            if (width == 0) {
                endpoint[e][channel] = 255;
            } else if (hasPBits) {
                // The P-bit becomes the lowest bit of every stored channel, alpha included: seven
                // bits of 100 with P-bit 1 make 201.
                endpoint[e][channel] = widen((static_cast<unsigned>(value[e][channel]) << 1) |
                                                 static_cast<unsigned>(pBit[e]),
                                             width + 1);
            } else {
                endpoint[e][channel] = widen(static_cast<unsigned>(value[e][channel]), width);
            }
        }
    }
    // Stays 0 throughout for the modes with one subset.
    int subset[16] = {};
    // The initialiser sets texel 0 alone; the other fifteen start false.
    bool anchor[16] = {true};
    for (int i = 0; i < 16; ++i) {
        if (mode.subsets == 2) {
            subset[i] = static_cast<int>((twoSubsets[partition] >> i) & 1U);
        } else if (mode.subsets == 3) {
            subset[i] = static_cast<int>((threeSubsets[partition] >> (2 * i)) & 3U);
        }
    }
    if (mode.subsets == 2) {
        anchor[twoSubsetAnchor[partition]] = true;
    } else if (mode.subsets == 3) {
        anchor[threeSubsetAnchor1[partition]] = true;
        anchor[threeSubsetAnchor2[partition]] = true;
    }
    int index[16] = {};
    for (int i = 0; i < 16; ++i) {
        // An anchor's top bit is not stored and counts as 0, so a 3-bit index there lies between 0
        // and 3.
        index[i] = static_cast<int>(bits.read(anchor[i] ? mode.indexBits - 1 : mode.indexBits));
    }
    int secondary[16] = {};
    for (int i = 0; mode.secondaryIndexBits != 0 && i < 16; ++i) {
        // The second set follows the whole first one. Only modes with a single subset have it, so
        // texel 0 is its one anchor.
        secondary[i] = static_cast<int>(
            bits.read(i == 0 ? mode.secondaryIndexBits - 1 : mode.secondaryIndexBits));
    }
    for (int i = 0; i < 16; ++i) {
        // Endpoints lie in pairs: subset 2 uses entries 4 and 5.
        const auto pair = 2 * static_cast<std::size_t>(subset[i]);
        const int *e0 = endpoint[pair];
        const int *e1 = endpoint[pair + 1];
        int out[4] = {};
        if (mode.secondaryIndexBits == 0) {
            const int weight = weightsFor(mode.indexBits)[index[i]];
            for (int channel = 0; channel < 4; ++channel) {
                out[channel] = interpolate(e0[channel], e1[channel], weight);
            }
        } else {
            // Two index sets: the selection bit says which one the colour takes.
            const bool swap = selection != 0;
            // Widths must change places together with the indices: in mode 4 a set selection bit
            // gives the colour the 3-bit indices and alpha the 2-bit ones.
            const int colourBits = swap ? mode.secondaryIndexBits : mode.indexBits;
            const int alphaBits = swap ? mode.indexBits : mode.secondaryIndexBits;
            const int colourWeight = weightsFor(colourBits)[swap ? secondary[i] : index[i]];
            const int alphaWeight = weightsFor(alphaBits)[swap ? index[i] : secondary[i]];
            for (int channel = 0; channel < 3; ++channel) {
                out[channel] = interpolate(e0[channel], e1[channel], colourWeight);
            }
            out[3] = interpolate(e0[3], e1[3], alphaWeight);
        }
        // Done after blending, since the weights belong to the channels as stored. Rotation 1, 2
        // or 3 exchanges alpha with red, green or blue.
        if (rotation != 0) {
            std::swap(out[3], out[rotation - 1]);
        }
        for (int channel = 0; channel < 4; ++channel) {
            texels[4 * i + channel] = static_cast<unsigned char>(out[channel]);
        }
    }
}

// ---- Turning blocks upside down

// The rows of a block's 2-bit colour indices are its last four bytes, one a row.
void flipColourRows(unsigned char *block, int rows) {
    if (rows == 4) {
        // The common case, as one word: a level's worth of blocks is millions of them.
        std::uint32_t word = 0;
        std::memcpy(&word, block + 4, 4);
        // Reverses the four bytes. The word is stored the way it was loaded, so this holds for
        // either byte order.
        word = (word >> 24) | ((word >> 8) & 0xff00U) | ((word << 8) & 0xff0000U) | (word << 24);
        std::memcpy(block + 4, &word, 4);
        return;
    }
    // Only the level's own rows move: with two rows, bytes 4 and 5 change places and the padding
    // in 6 and 7 stays.
    std::reverse(block + 4, block + 4 + rows);
}

// BC2's explicit alpha: four rows of 16 bits.
void flipExplicitAlphaRows(unsigned char *block, int rows) {
    const auto count = static_cast<std::size_t>(rows);
    // Each pass settles two rows, so half the count is enough; the middle one of three stays. A
    // row's two bytes keep their order.
    for (std::size_t r = 0; r < count / 2; ++r) {
        std::swap(block[2 * r], block[2 * (count - 1 - r)]);
        std::swap(block[2 * r + 1], block[2 * (count - 1 - r) + 1]);
    }
}

// A BC4 channel's 3-bit indices: a 48-bit number, twelve bits a row.
void flipChannelRows(unsigned char *block, int rows) {
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= std::uint64_t{block[2 + i]} << (8 * i);
    }
    // Begins as a copy so that padding rows past the given count keep their bits.
    std::uint64_t flipped = indices;
    for (int r = 0; r < rows; ++r) {
        const std::uint64_t row = (indices >> (12 * r)) & 0xfffU;
        const int to = rows - 1 - r;
        // Clears the target's twelve bits before filling them. Rows are taken from the unchanged
        // indices, so one already moved is never read again. Of four rows, row 0 goes to bits 36
        // to 47.
        flipped = (flipped & ~(std::uint64_t{0xfff} << (12 * to))) | (row << (12 * to));
    }
    for (int i = 0; i < 6; ++i) {
        block[2 + i] = static_cast<unsigned char>(flipped >> (8 * i));
    }
}

void flipRowsInBlock(BlockFormat format, unsigned char *block, int rows) {
    switch (format) {
    case BlockFormat::bc1:
        flipColourRows(block, rows);
        break;
    case BlockFormat::bc2:
        flipExplicitAlphaRows(block, rows);
        flipColourRows(block + 8, rows);
        break;
    case BlockFormat::bc3:
        flipChannelRows(block, rows);
        flipColourRows(block + 8, rows);
        break;
    case BlockFormat::bc4:
    case BlockFormat::bc4Signed:
        flipChannelRows(block, rows);
        break;
    // Both forms of BC5: two channels of eight bytes each. BC7 and none would also land here, but
    // flipBlockLevel turns them away first.
    default:
        flipChannelRows(block, rows);
        flipChannelRows(block + 8, rows);
        break;
    }
}

} // namespace

std::size_t blockBytes(BlockFormat format) {
    return format == BlockFormat::bc1 || format == BlockFormat::bc4 ||
                   format == BlockFormat::bc4Signed
               ? 8
               : 16;
}

// Adding 3 rounds up to whole blocks: a 5 x 4 level in BC1 is two blocks, 16 bytes.
std::size_t blockLevelBytes(BlockFormat format, int width, int height) {
    return static_cast<std::size_t>((width + 3) / 4) * static_cast<std::size_t>((height + 3) / 4) *
           blockBytes(format);
}

const char *blockFormatName(BlockFormat format) {
    switch (format) {
    case BlockFormat::bc1:
        return "BC1";
    case BlockFormat::bc2:
        return "BC2";
    case BlockFormat::bc3:
        return "BC3";
    case BlockFormat::bc4:
        return "BC4";
    case BlockFormat::bc4Signed:
        return "BC4 (signed)";
    case BlockFormat::bc5:
        return "BC5";
    case BlockFormat::bc5Signed:
        return "BC5 (signed)";
    case BlockFormat::bc7:
        return "BC7";
    default:
        return "uncompressed";
    }
}

bool blockFormatSigned(BlockFormat format) {
    return format == BlockFormat::bc4Signed || format == BlockFormat::bc5Signed;
}

// The signed formats and none end in the default case and give zeros, so a caller must send signed
// blocks to decodeSignedBlock.
void decodeBlock(BlockFormat format, const unsigned char *block, unsigned char texels[64]) {
    Colour colours[16];
    int channel[16] = {};
    int second[16] = {};
    switch (format) {
    case BlockFormat::bc1:
        decodeColours(block, true, colours);
        break;
    case BlockFormat::bc2:
        decodeColours(block + 8, false, colours);
        for (int i = 0; i < 16; ++i) {
            // Two texels share a byte, the even one in its low half. Multiplying by 17 stretches
            // four bits to the full range: 15 becomes 255, 8 becomes 136.
            colours[i].a = static_cast<int>(((block[i / 2] >> (4 * (i % 2))) & 15U) * 17);
        }
        break;
    case BlockFormat::bc3:
        decodeColours(block + 8, false, colours);
        decodeChannel(block, channel);
        for (int i = 0; i < 16; ++i) {
            // Replaces the 255 that decodeColours leaves in its four-colour mode.
            colours[i].a = channel[i];
        }
        break;
    case BlockFormat::bc4:
        decodeChannel(block, channel);
        for (int i = 0; i < 16; ++i) {
            colours[i] = {channel[i], 0, 0, 255};
        }
        break;
    case BlockFormat::bc5:
        decodeChannel(block, channel);
        decodeChannel(block + 8, second);
        for (int i = 0; i < 16; ++i) {
            colours[i] = {channel[i], second[i], 0, 255};
        }
        break;
    case BlockFormat::bc7:
        // Writes the texels itself, hence the return past the copying loop below.
        decodeBc7(block, texels);
        return;
    default:
        std::memset(texels, 0, 64);
        return;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        texels[4 * i] = static_cast<unsigned char>(colours[i].r);
        texels[4 * i + 1] = static_cast<unsigned char>(colours[i].g);
        texels[4 * i + 2] = static_cast<unsigned char>(colours[i].b);
        texels[4 * i + 3] = static_cast<unsigned char>(colours[i].a);
    }
}

// The format decides only whether a second channel is read; for anything but bc5Signed the block
// is taken as one channel and green stays 0.
void decodeSignedBlock(BlockFormat format, const unsigned char *block, float texels[64]) {
    float first[16] = {};
    float second[16] = {};
    decodeSignedChannel(block, first);
    if (format == BlockFormat::bc5Signed) {
        decodeSignedChannel(block + 8, second);
    }
    for (std::size_t i = 0; i < 16; ++i) {
        texels[4 * i] = first[i];
        texels[4 * i + 1] = second[i];
        texels[4 * i + 2] = 0.0f;
        texels[4 * i + 3] = 1.0f;
    }
}

bool flipBlockLevel(BlockFormat format, unsigned char *data, int width, int height) {
    if (format == BlockFormat::bc7 || format == BlockFormat::none ||
        (height > 4 && height % 4 != 0)) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>((width + 3) / 4) * blockBytes(format);
    const int blockRows = (height + 3) / 4;
    // The rows of blocks change places; then each block's own rows (all four, or the first
    // height of a level smaller than a block) do.
    for (int r = 0; r < blockRows / 2; ++r) {
        // With an odd number of block rows the middle one keeps its place, and only its inner rows
        // turn below. At height 12, block rows 0 and 2 change places.
        std::swap_ranges(data + static_cast<std::size_t>(r) * rowBytes,
                         data + static_cast<std::size_t>(r + 1) * rowBytes,
                         data + static_cast<std::size_t>(blockRows - 1 - r) * rowBytes);
    }
    const int rows = std::min(height, 4);
    const std::size_t bytes = blockBytes(format);
    const std::size_t end = rowBytes * static_cast<std::size_t>(blockRows);
    // BC1 calls flipColourRows directly, sparing the switch for each block; the result is the same
    // as from the loop below.
    if (format == BlockFormat::bc1) {
        for (std::size_t at = 0; at < end; at += bytes) {
            flipColourRows(data + at, rows);
        }
        return true;
    }
    for (std::size_t at = 0; at < end; at += bytes) {
        flipRowsInBlock(format, data + at, rows);
    }
    return true;
}
