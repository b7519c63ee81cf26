// Image files of the other formats for the texture tests, laid out byte by byte.
#include "image_writers.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Low byte first, so 300 goes out as 2c 01; BMP, TGA, GIF and the BC1 blocks take their 16-bit
// fields this way. Bits above the sixteenth are dropped without a word, so a size must stay below
// 65536.
void put16(std::vector<unsigned char> &out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xffU));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xffU));
}

// Low byte first, for BMP and DDS. A negative number cast to unsigned on the way in keeps its
// two's complement: -7 becomes f9 ff ff ff, which is how bmpFile marks a top-down image.
void put32(std::vector<unsigned char> &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xffU));
    }
}

// High byte first, for PSD and for PNM samples wider than a byte. Swapping it with put16 would
// still give a file of the right length, but with wrong sizes and samples.
void put16be(std::vector<unsigned char> &out, unsigned value) {
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xffU));
    out.push_back(static_cast<unsigned char>(value & 0xffU));
}

void put32be(std::vector<unsigned char> &out, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xffU));
    }
}

void putText(std::vector<unsigned char> &out, const std::string &text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Brings a sample down to 8 bits for the writers that store bytes. A 16-bit sample keeps its high
// byte, which in patternImage is the value the 8-bit pattern has at the same place.
unsigned char byteOf(const TestImage &image, int x, int y, int c) {
    const unsigned value = image.at(x, y, c);
    return static_cast<unsigned char>(image.bits == 16 ? value >> 8 : value);
}

// A row's bytes as PackBits: runs of three or more alike, the rest literally, 128 at most.
void packBits(std::vector<unsigned char> &out, const std::vector<unsigned char> &row) {
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) {
            ++run;
        }
        if (run >= 3) {
            // PackBits repeats a byte 257 - n times for a header n above 128: a run of 3 is 254,
            // one of 128 is 129. Header 128 means nothing in the format and is not written, since
            // runs start at 129 and literals end at 127.
            out.push_back(static_cast<unsigned char>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        // Gathers literals until three alike begin or the row ends. The run just measured was
        // shorter than three, so the stop cannot come at the first byte: literal is at least 1,
        // literal - 1 below does not wrap, and the outer loop moves on. For 5 5 7 7 7 this writes
        // 1 5 5, and the next round writes 254 7.
        std::size_t literal = 0;
        while (i + literal < row.size() && literal < 128 &&
               !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] &&
                 row[i + literal] == row[i + literal + 2])) {
            ++literal;
        }
        out.push_back(static_cast<unsigned char>(literal - 1));
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i),
                   row.begin() + static_cast<std::ptrdiff_t>(i + literal));
        i += literal;
    }
}

} // namespace

// Samples go in from the top row down, the channels of a pixel side by side. Channels must be 1 to
// 4, as there are four values to take from.
TestImage patternImage(int width, int height, int channels, int bits) {
    TestImage image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.bits = bits;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each channel follows x and y differently, so swapped channels, rows or columns show
            // up. In a 16 x 16 image 16 * y + x is different for every pixel, which makes all 256
            // colours distinct. The masks wrap what leaves a byte: at (15, 15) the first value is
            // 270, kept as 14.
            const unsigned values[4] = {static_cast<unsigned>(17 * x + y) & 0xffU,
                                        static_cast<unsigned>(16 * y + x) & 0xffU,
                                        static_cast<unsigned>(255 - 9 * x - 5 * y) & 0xffU,
                                        static_cast<unsigned>(40 + 13 * x + 2 * y) & 0xffU};
            for (int c = 0; c < channels; ++c) {
                // 16 bits: the value in the high byte, another below it (the bytes differ, so
                // that a sample read in the wrong byte order shows).
                image.samples.push_back(
                    bits == 16 ? (values[c] << 8) | ((values[c] * 7 + 3) & 0xffU) : values[c]);
            }
        }
    }
    return image;
}

// Takes 3 channels for a 24-bit file, or 4 for a 32-bit one with alpha. The tests overwrite the
// width at byte 18, the height at byte 22 and the compression at byte 30, so the order and size of
// the fields before them must hold.
std::vector<unsigned char> bmpFile(const TestImage &image, bool topDown) {
    const bool alpha = image.channels == 4;
    const int pixelBytes = alpha ? 4 : 3;
    // BMP rows fill whole groups of four bytes: 13 pixels of 3 bytes are 39, rounded up to 40.
    // Rows of 4-byte pixels need no filling.
    const int stride = (image.width * pixelBytes + 3) / 4 * 4;
    // The 40-byte header has no place for an alpha mask; the 108-byte one does, so it is used when
    // there is alpha. Pixels then start at byte 54 or 122.
    const std::uint32_t headerBytes = alpha ? 108 : 40;
    const std::uint32_t offset = 14 + headerBytes;
    std::vector<unsigned char> out = {'B', 'M'};
    put32(out, offset + static_cast<std::uint32_t>(stride * image.height));
    put32(out, 0);
    put32(out, offset);
    put32(out, headerBytes);
    put32(out, static_cast<std::uint32_t>(image.width));
    // The sign of the height tells the order of the rows: negative for top row first. It must
    // agree with the choice of y in the loop below, or the image reads upside down.
    put32(out, static_cast<std::uint32_t>(topDown ? -image.height : image.height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(pixelBytes * 8));
    put32(out, alpha ? 3 : 0); // BI_BITFIELDS with its masks, or BI_RGB
    put32(out, static_cast<std::uint32_t>(stride * image.height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    if (alpha) {
        put32(out, 0x00ff0000);
        put32(out, 0x0000ff00);
        put32(out, 0x000000ff);
        put32(out, 0xff000000);
        put32(out, 0x73524742); // 'sRGB'
        // The rest of the 108-byte header, left at zero: 40 bytes, four masks, the colour space
        // and these 48. Any other count would put the pixels away from the offset already written.
        out.resize(out.size() + 48, 0);
    }
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        const std::size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            // Blue first: read as a little-endian number, the pixel then has red under 0x00ff0000,
            // as the masks say.
            out.push_back(byteOf(image, x, y, 2));
            out.push_back(byteOf(image, x, y, 1));
            out.push_back(byteOf(image, x, y, 0));
            if (alpha) {
                out.push_back(byteOf(image, x, y, 3));
            }
        }
        // Fills the row up to the stride with zeros, one byte for a row 13 pixels wide at 24 bits.
        out.resize(start + static_cast<std::size_t>(stride), 0);
    }
    return out;
}

std::vector<unsigned char> tgaFile(const TestImage &image, bool rle, bool topOrigin) {
    const bool grey = image.channels == 1;
    const int pixelBytes = grey ? 1 : image.channels;
    // The first 8 of the 18 header bytes: no identification text, no colour map, and the image
    // type in the third byte. Types 2 and 3 are colour and grey, and adding 8 gives their
    // run-length forms, 10 and 11.
    std::vector<unsigned char> out = {
        0, 0, static_cast<unsigned char>(grey ? (rle ? 11 : 3) : (rle ? 10 : 2)), 0, 0, 0, 0, 0};
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(image.width));
    put16(out, static_cast<unsigned>(image.height));
    out.push_back(static_cast<unsigned char>(pixelBytes * 8));
    // The low four bits give the number of alpha bits, and 0x20 says the first row is the top one.
    // The row loop below follows the same flag.
    out.push_back(
        static_cast<unsigned char>((image.channels == 4 ? 8 : 0) | (topOrigin ? 0x20 : 0)));
    for (int row = 0; row < image.height; ++row) {
        const int y = topOrigin ? row : image.height - 1 - row;
        // Pixels are collected anew for each row, so no packet runs over the end of a row. Whole
        // pixels are compared, not bytes, because TGA packets count pixels.
        std::vector<std::vector<unsigned char>> pixels;
        for (int x = 0; x < image.width; ++x) {
            std::vector<unsigned char> pixel;
            if (grey) {
                pixel.push_back(byteOf(image, x, y, 0));
            } else {
                pixel = {byteOf(image, x, y, 2), byteOf(image, x, y, 1), byteOf(image, x, y, 0)};
                if (image.channels == 4) {
                    pixel.push_back(byteOf(image, x, y, 3));
                }
            }
            pixels.push_back(pixel);
        }
        if (!rle) {
            for (const auto &pixel : pixels) {
                out.insert(out.end(), pixel.begin(), pixel.end());
            }
            continue;
        }
        // Runs of alike pixels as run packets, the others as raw packets.
        std::size_t i = 0;
        while (i < pixels.size()) {
            std::size_t run = 1;
            while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) {
                ++run;
            }
            if (run >= 2) {
                // The top bit marks a run packet and the low seven bits hold the count less one: 2
                // pixels give 0x81, 128 give 0xff.
                out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
                out.insert(out.end(), pixels[i].begin(), pixels[i].end());
                i += run;
                continue;
            }
            // Starts at 1 because pixel i is known to differ from the next one or to be the last.
            // It stops before a pair of alike pixels, so A B B becomes a raw packet 00 A and then
            // a run packet 81 B.
            std::size_t raw = 1;
            while (i + raw < pixels.size() && raw < 128 &&
                   !(i + raw + 1 < pixels.size() && pixels[i + raw] == pixels[i + raw + 1])) {
                ++raw;
            }
            out.push_back(static_cast<unsigned char>(raw - 1));
            for (std::size_t k = 0; k < raw; ++k) {
                out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
            }
            i += raw;
        }
    }
    return out;
}

// The kind is the digit after the P: 1 to 3 are text, 4 to 6 binary, each time in the order
// bitmap, grey, colour. The bitmap kinds carry no largest value in the header, and maxValue does
// not change what is written for them. The # line makes a decoder skip a comment before it reaches
// the size.
std::vector<unsigned char> pnmFile(const TestImage &image, int kind, unsigned maxValue) {
    std::vector<unsigned char> out;
    const bool bitmap = kind == 1 || kind == 4;
    putText(out, "P" + std::to_string(kind) + "\n# written by the tests\n" +
                     std::to_string(image.width) + " " + std::to_string(image.height) + "\n");
    if (!bitmap) {
        putText(out, std::to_string(maxValue) + "\n");
    }
    const unsigned full = image.bits == 16 ? 65535 : 255;
    // Rescales from the image's own range to 0..maxValue, to the nearest step; when the two ranges
    // are equal the sample is unchanged. With a largest value of 1023, the sample 4211 becomes 66,
    // which reads back as 4228: 17 off, where half a step is about 32.
    const auto scaled = [&](int x, int y, int c) {
        return static_cast<unsigned>(
            std::lround(static_cast<double>(image.at(x, y, c)) * maxValue / full));
    };
    const int channels = kind == 3 || kind == 6 ? 3 : 1;
    for (int y = 0; y < image.height; ++y) {
        unsigned char bits = 0;
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned value = scaled(x, y, c);
                if (kind == 1) {
                    // In PBM a 1 is black, the reverse of the samples, where 0 is black.
                    putText(out, image.at(x, y, 0) == 0 ? "1 " : "0 ");
                } else if (kind == 4) {
                    // The leftmost pixel takes the highest bit, and a black one sets it.
                    bits = static_cast<unsigned char>(bits | (image.at(x, y, 0) == 0 ? 1U : 0U)
                                                                 << (7 - x % 8));
                    // A byte goes out when full or at the end of the row, so each row starts on a
                    // new byte. A row of 13 pixels gives two bytes, the second with its low three
                    // bits zero.
                    if (x % 8 == 7 || x == image.width - 1) {
                        out.push_back(bits);
                        bits = 0;
                    }
                } else if (kind <= 3) {
                    putText(out, std::to_string(value) +
                                     (x + 1 == image.width && c + 1 == channels ? "\n" : " "));
                } else if (maxValue > 255) {
                    // A largest value above 255 makes every binary sample two bytes, high byte
                    // first, even when the sample itself would fit in one.
                    put16be(out, value);
                } else {
                    out.push_back(static_cast<unsigned char>(value));
                }
            }
        }
        if (kind == 1) {
            out.push_back('\n');
        }
    }
    return out;
}

// 136 is the exponent's bias of 128 plus the 8 bits of the mantissa, read as a fraction: mantissa
// 128 with exponent 129 gives 1. Exponent 0 means black whatever the mantissa. The result fits a
// float exactly for every input, so the tests can compare with equality.
float rgbeValue(unsigned char mantissa, unsigned char exponent) {
    return exponent == 0 ? 0.0f
                         : static_cast<float>(std::ldexp(static_cast<double>(mantissa),
                                                         static_cast<int>(exponent) - 136));
}

std::vector<unsigned char> hdrFile(int width, int height, const std::vector<unsigned char> &rgbe,
                                   bool rle) {
    std::vector<unsigned char> out;
    // The empty line ends the header, and the size line gives the height before the width. -Y with
    // +X means rows from the top down, each from left to right.
    putText(out, "#?RADIANCE\n# written by the tests\nFORMAT=32-bit_rle_rgbe\n\n-Y " +
                     std::to_string(height) + " +X " + std::to_string(width) + "\n");
    if (!rle) {
        out.insert(out.end(), rgbe.begin(), rgbe.end());
        return out;
    }
    // The scanline header holds the width in two bytes whose first must stay below 128, hence
    // 32767; below 8 pixels the format has no run-length form.
    if (width < 8 || width > 32767) {
        throw std::runtime_error("run-length HDR scanlines are 8 to 32767 pixels wide");
    }
    for (int y = 0; y < height; ++y) {
        // Each scanline opens with 2, 2 and its width, high byte first, which is how a decoder
        // tells it from flat pixels.
        out.insert(out.end(), {2, 2, static_cast<unsigned char>(width >> 8),
                               static_cast<unsigned char>(width & 0xff)});
        // The four channels of a scanline are stored one after the other, each packed on its own:
        // all reds, then greens, blues and exponents.
        for (int c = 0; c < 4; ++c) {
            std::vector<unsigned char> channel;
            channel.reserve(static_cast<std::size_t>(width));
            for (int x = 0; x < width; ++x) {
                channel.push_back(
                    rgbe[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                             4 +
                         static_cast<std::size_t>(c)]);
            }
            std::size_t i = 0;
            while (i < channel.size()) {
                std::size_t run = 1;
                while (i + run < channel.size() && run < 127 && channel[i + run] == channel[i]) {
                    ++run;
                }
                if (run >= 3) {
                    // Counts above 128 are runs of count - 128, so a run stops at 127 to fit the
                    // byte. Six bytes of 40 are written as 134 40.
                    out.push_back(static_cast<unsigned char>(128 + run));
                    out.push_back(channel[i]);
                    i += run;
                    continue;
                }
                std::size_t literal = 0;
                while (i + literal < channel.size() && literal < 128 &&
                       !(i + literal + 2 < channel.size() &&
                         channel[i + literal] == channel[i + literal + 1] &&
                         channel[i + literal] == channel[i + literal + 2])) {
                    ++literal;
                }
                // Here the count is written as it is, not less one as in PackBits. It is never 0:
                // fewer than three alike start at i, so the loop above takes at least one byte.
                out.push_back(static_cast<unsigned char>(literal));
                out.insert(out.end(), channel.begin() + static_cast<std::ptrdiff_t>(i),
                           channel.begin() + static_cast<std::ptrdiff_t>(i + literal));
                i += literal;
            }
        }
    }
    return out;
}

// The indices are expected row by row from the top, width * height of them; the count is not
// checked here.
std::vector<unsigned char> gifFile(int width, int height,
                                   const std::vector<std::array<unsigned char, 3>> &palette,
                                   const std::vector<unsigned char> &indices) {
    std::vector<unsigned char> out;
    putText(out, "GIF87a");
    put16(out, static_cast<unsigned>(width));
    put16(out, static_cast<unsigned>(height));
    out.insert(out.end(), {0xf7, 0, 0}); // a global table of 256 colours
    // The table is always written with 256 entries, as the flags above promise: a shorter palette
    // is filled up with black, and entries past 256 are left out.
    for (std::size_t i = 0; i < 256; ++i) {
        const std::array<unsigned char, 3> colour =
            i < palette.size() ? palette[i] : std::array<unsigned char, 3>{0, 0, 0};
        out.insert(out.end(), colour.begin(), colour.end());
    }
    out.push_back(0x2c);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(width));
    put16(out, static_cast<unsigned>(height));
    out.push_back(0);
    out.push_back(8); // the LZW codes' least size
    // Every index a code of its own, 9 bits, the table cleared before it could widen them.
    std::vector<unsigned char> codes;
    std::uint32_t buffer = 0;
    int held = 0;
    // Packs 9-bit codes from the low bit up. At most 7 bits wait between calls, so the buffer
    // holds 16 at most. Clear (256) and then index 0 give the bytes 00 01, with two bits waiting.
    const auto code = [&](unsigned value) {
        buffer |= value << held;
        held += 9;
        while (held >= 8) {
            codes.push_back(static_cast<unsigned char>(buffer & 0xffU));
            buffer >>= 8;
            held -= 8;
        }
    };
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // A decoder adds a table entry for nearly every code, from 258 on, and goes over to 10
        // bits when the table reaches 512. A clear before every 100 indices keeps it below 360, so
        // the fixed 9 bits stay right.
        if (i % 100 == 0) {
            code(256);
        }
        code(indices[i]);
    }
    // The end code, followed by the last bits that do not fill a byte.
    code(257);
    if (held > 0) {
        codes.push_back(static_cast<unsigned char>(buffer & 0xffU));
    }
    // GIF data goes in blocks of at most 255 bytes, each after its length. A 16 x 16 image takes
    // 260 codes with its three clears and the end, which is 293 bytes: a block of 255 and one of
    // 38. The zero length after the loop closes the data.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t count = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(static_cast<unsigned char>(count));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                   codes.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    out.push_back(0);
    out.push_back(0x3b);
    return out;
}

std::vector<unsigned char> psdFile(const TestImage &image, bool rle) {
    std::vector<unsigned char> out;
    putText(out, "8BPS");
    put16be(out, 1);
    out.resize(out.size() + 6, 0);
    put16be(out, static_cast<unsigned>(image.channels));
    // PSD gives the height before the width, unlike the other binary headers here except DDS.
    put32be(out, static_cast<std::uint32_t>(image.height));
    put32be(out, static_cast<std::uint32_t>(image.width));
    put16be(out, static_cast<unsigned>(image.bits));
    put16be(out, image.channels >= 3 ? 3 : 1); // RGB or greyscale
    put32be(out, 0);                           // colour mode data
    put32be(out, 0);                           // image resources
    put32be(out, 0);                           // layers and masks
    put16be(out, rle ? 1 : 0);
    // PSD stores whole planes: every row of the first channel, then every row of the next. Rows
    // are kept apart because PackBits works on one row at a time.
    std::vector<std::vector<unsigned char>> rows;
    for (int c = 0; c < image.channels; ++c) {
        for (int y = 0; y < image.height; ++y) {
            std::vector<unsigned char> row;
            for (int x = 0; x < image.width; ++x) {
                if (image.bits == 16) {
                    // Samples of 16 bits go in as two bytes, and PackBits then looks for runs
                    // among the bytes, not the samples.
                    put16be(row, image.at(x, y, c));
                } else {
                    row.push_back(static_cast<unsigned char>(image.at(x, y, c)));
                }
            }
            rows.push_back(row);
        }
    }
    if (!rle) {
        for (const auto &row : rows) {
            out.insert(out.end(), row.begin(), row.end());
        }
        return out;
    }
    // The packed lengths of all rows, across all channels, come before the first packed byte. So
    // the rows wait in packed while their lengths are written; 16 rows of 3 channels make a table
    // of 48 lengths, 96 bytes.
    std::vector<std::vector<unsigned char>> packed;
    for (const auto &row : rows) {
        packed.emplace_back();
        packBits(packed.back(), row);
        put16be(out, static_cast<unsigned>(packed.back().size()));
    }
    for (const auto &row : packed) {
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Header fields come from the spec and the data is added as given, with no check that the two
// agree. This lets a test claim 100000 x 100000 pixels with no data behind them.
std::vector<unsigned char> ddsFile(const DdsSpec &spec) {
    std::vector<unsigned char> out = {'D', 'D', 'S', ' '};
    // Any format named by a code counts as compressed here, and a dxgi number counts as one. Only
    // without both do the spec's pixel flags reach the file.
    const bool compressed = !spec.fourCc.empty() || spec.dxgi != 0;
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (spec.mipmaps > 0 ? 0x20000U : 0U) |
                   (compressed ? 0x80000U : 0x8U));
    put32(out, static_cast<std::uint32_t>(spec.height));
    put32(out, static_cast<std::uint32_t>(spec.width));
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(spec.mipmaps));
    // The 44 reserved bytes. With them, the pixel format's 32 bytes and the five closing fields,
    // the header comes to the 124 bytes it declares.
    out.resize(out.size() + 44, 0);
    put32(out, 32);
    put32(out, compressed ? 0x4 : spec.pixelFlags);
    // A dxgi number wins over fourCc: DX10 in this place announces the further header of 20 bytes
    // that follows the first one.
    const std::string code = spec.dxgi != 0 ? "DX10" : spec.fourCc;
    for (int i = 0; i < 4; ++i) {
        out.push_back(i < static_cast<int>(code.size())
                          ? static_cast<unsigned char>(code[static_cast<std::size_t>(i)])
                          : 0);
    }
    put32(out, spec.bitCount);
    for (const std::uint32_t mask : spec.masks) {
        put32(out, mask);
    }
    put32(out, 0x1000 | (spec.mipmaps > 1 ? 0x400008U : 0U) | (spec.cube ? 0x8U : 0U));
    // The cube map flag together with the flags of all six faces.
    put32(out, spec.cube ? 0xfe00 : 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    if (spec.dxgi != 0) {
        put32(out, spec.dxgi);
        put32(out, 3);
        // Here 4 marks a cube, and the array size after it stays 1, because a cube counts as one
        // element and not as six faces.
        put32(out, spec.cube ? 4 : 0);
        put32(out, 1);
        put32(out, 0);
    }
    out.insert(out.end(), spec.data.begin(), spec.data.end());
    return out;
}

// Bytes in the order blue, green, red and then alpha, so that a little-endian read puts red under
// the mask 0x00ff0000. Rows follow each other with no filling.
std::vector<unsigned char> ddsPixels(const TestImage &image) {
    std::vector<unsigned char> out;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            out.insert(out.end(),
                       {byteOf(image, x, y, 2), byteOf(image, x, y, 1), byteOf(image, x, y, 0)});
            if (image.channels == 4) {
                out.push_back(byteOf(image, x, y, 3));
            }
        }
    }
    return out;
}

// Eight bytes: two 565 colours, then one byte a row with the leftmost texel in the low two bits,
// so indices 0 1 2 3 give 0xe4. The colours are not reordered, and their order matters: colour0
// above colour1 selects four colours, otherwise three and a transparent black.
std::vector<unsigned char> bc1Block(std::uint16_t colour0, std::uint16_t colour1,
                                    const std::array<int, 16> &indices) {
    std::vector<unsigned char> out;
    put16(out, colour0);
    put16(out, colour1);
    for (int row = 0; row < 4; ++row) {
        unsigned byte = 0;
        for (std::size_t x = 0; x < 4; ++x) {
            byte |= static_cast<unsigned>(indices[4 * static_cast<std::size_t>(row) + x] & 3)
                    << (2 * x);
        }
        out.push_back(static_cast<unsigned char>(byte));
    }
    return out;
}

// Eight bytes: two end values, then sixteen 3-bit indices as one 48-bit number, low byte first.
// They are gathered in 64 bits because an index can cross bytes: the third takes bits 6 to 8.
// value0 above value1 selects the mode with six values between the ends.
std::vector<unsigned char> bc4Block(unsigned char value0, unsigned char value1,
                                    const std::array<int, 16> &indices) {
    std::vector<unsigned char> out = {value0, value1};
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        bits |= static_cast<std::uint64_t>(indices[i] & 7) << (3 * i);
    }
    for (int i = 0; i < 6; ++i) {
        out.push_back(static_cast<unsigned char>((bits >> (8 * i)) & 0xffU));
    }
    return out;
}

std::vector<unsigned char> bc7Mode6Block(const std::array<unsigned char, 4> &endpoint0,
                                         const std::array<unsigned char, 4> &endpoint1,
                                         const std::array<int, 16> &indices) {
    std::vector<unsigned char> out(16, 0);
    int at = 0;
    // Writes the low count bits of value, lowest first, and moves at along. The calls below must
    // keep the block's order and add up to 128 bits: 7 + 56 + 2 + 63.
    const auto put = [&](unsigned value, int count) {
        for (int i = 0; i < count; ++i, ++at) {
            if (((value >> i) & 1U) != 0) {
                out[static_cast<std::size_t>(at / 8)] |= static_cast<unsigned char>(1U << (at % 8));
            }
        }
    };
    // BC7 tells its mode by the number of zero bits before the first one: six here.
    put(1U << 6, 7);
    for (std::size_t c = 0; c < 4; ++c) {
        put(endpoint0[c] >> 1, 7);
        put(endpoint1[c] >> 1, 7);
    }
    // The lowest bit is shared by all four channels of an endpoint and is taken from red. The
    // endpoint is exact only if the other channels are odd or even as red is: with red 201, a
    // green of 100 decodes as 101.
    put(endpoint0[0] & 1U, 1);
    put(endpoint1[0] & 1U, 1);
    for (std::size_t i = 0; i < 16; ++i) {
        // The first index has 3 bits because the format takes its top bit as 0. It must be 7 or
        // less; a 9 there would be stored as 1.
        put(static_cast<unsigned>(indices[i]), i == 0 ? 3 : 4);
    }
    return out;
}

// Expects channels of at most 255 and drops the low bits: (255, 128, 8) becomes 0xfc01.
std::uint16_t rgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

std::array<unsigned, 3> from565(std::uint16_t colour) {
    const unsigned r = (colour >> 11) & 31U;
    const unsigned g = (colour >> 5) & 63U;
    const unsigned b = colour & 31U;
    // Repeats the top bits in the low ones, so that 31 and 63 reach 255 and 0 stays 0. The trip
    // through rgb565 is not exact: 0xfc01 gives (255, 130, 8), where the green went in as 128.
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}
