// The decoders of the formats beyond PNG and JPEG, on files written here: every format gives
// the image's own texels, upright either way round, and each kind of damage is refused with
// its reason, before anything is allocated where the header already tells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image_writers.h"
#include "inputs/dds_file.h"
#include "inputs/image_file.h"
#include "inputs/image_formats.h"

namespace {

struct FormatCase {
    const char *name;
    // The file, and the image it holds (what every texel must read).
    std::function<std::vector<unsigned char>()> file;
    TestImage expected;
    // What the decoder gives: channels and bits.
    int channels;
    int bits;
    // How far a sample may be from the image's own: 0 for the lossless formats.
    int tolerance = 0;
};

void PrintTo(const FormatCase &c, std::ostream *out) {
    *out << c.name;
}

// The expected image as grey (the first channel alone) or with its alpha dropped.
TestImage channels(const TestImage &image, int count) {
    TestImage out = image;
    out.channels = count;
    out.samples.clear();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < count; ++c) {
                out.samples.push_back(image.at(x, y, c < image.channels ? c : 0));
            }
        }
    }
    return out;
}

// With alpha at its full value added.
TestImage opaque(const TestImage &image) {
    TestImage out = image;
    out.channels = 4;
    out.samples.clear();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                out.samples.push_back(image.at(x, y, c));
            }
            out.samples.push_back(image.bits == 16 ? 65535 : 255);
        }
    }
    return out;
}

// Only black and white: PBM's two values.
TestImage blackAndWhite() {
    TestImage image = patternImage(13, 7, 1);
    for (unsigned &sample : image.samples) {
        sample = sample > 120 ? 255 : 0;
    }
    return image;
}

// A palette image of the pattern's colours, one a pixel: 16 x 16 distinct colours.
std::vector<unsigned char> gifOfPattern(const TestImage &image) {
    std::vector<std::array<unsigned char, 3>> palette;
    std::vector<unsigned char> indices;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            indices.push_back(static_cast<unsigned char>(palette.size()));
            palette.push_back({static_cast<unsigned char>(image.at(x, y, 0)),
                               static_cast<unsigned char>(image.at(x, y, 1)),
                               static_cast<unsigned char>(image.at(x, y, 2))});
        }
    }
    return gifFile(image.width, image.height, palette, indices);
}

// PSD's composite is matted against white where alpha is partial, and the decoder takes the
// matte out again: alpha 0 or full keeps the colours exact.
TestImage wholeAlpha(TestImage image) {
    const unsigned full = image.bits == 16 ? 65535 : 255;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            image.samples[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] =
                (x + y) % 3 == 0 ? 0 : full;
        }
    }
    return image;
}

const TestImage rgb = patternImage(16, 16, 3);
const TestImage rgba = patternImage(16, 16, 4);
const TestImage wide = patternImage(16, 16, 3, 16);
const TestImage grey = channels(patternImage(16, 16, 1), 1);
// Odd sizes: rows of BMP padded, PBM's bits not filling their last byte.
const TestImage oddRgb = patternImage(13, 7, 3);

const FormatCase formatCases[] = {
    {"Bmp24BottomUp", [] { return bmpFile(rgb, false); }, rgb, 3, 8},
    {"Bmp24TopDown", [] { return bmpFile(rgb, true); }, rgb, 3, 8},
    {"Bmp24OddSize", [] { return bmpFile(oddRgb, false); }, oddRgb, 3, 8},
    {"Bmp32WithAlpha", [] { return bmpFile(rgba, false); }, rgba, 4, 8},
    {"Tga24", [] { return tgaFile(rgb, false, false); }, rgb, 3, 8},
    {"Tga32TopOrigin", [] { return tgaFile(rgba, false, true); }, rgba, 4, 8},
    {"Tga24RunLength", [] { return tgaFile(rgb, true, false); }, rgb, 3, 8},
    {"TgaGreyRunLength", [] { return tgaFile(grey, true, true); }, grey, 1, 8},
    {"PbmText", [] { return pnmFile(blackAndWhite(), 1, 1); }, blackAndWhite(), 1, 8},
    {"PbmBinary", [] { return pnmFile(blackAndWhite(), 4, 1); }, blackAndWhite(), 1, 8},
    {"PgmText", [] { return pnmFile(grey, 2, 255); }, grey, 1, 8},
    {"PgmBinary", [] { return pnmFile(grey, 5, 255); }, grey, 1, 8},
    {"PpmText", [] { return pnmFile(rgb, 3, 255); }, rgb, 3, 8},
    {"PpmBinary", [] { return pnmFile(rgb, 6, 255); }, rgb, 3, 8},
    {"PpmBinary16", [] { return pnmFile(wide, 6, 65535); }, wide, 3, 16},
    {"PpmText16", [] { return pnmFile(wide, 3, 65535); }, wide, 3, 16},
    // A largest value of 1023 (10 bits): samples scaled back to 16 bits, within a step of it.
    {"PpmBinary10Bit", [] { return pnmFile(wide, 6, 1023); }, wide, 3, 16, 33},
    {"Gif", [] { return gifOfPattern(rgb); }, opaque(rgb), 4, 8},
    {"Psd8", [] { return psdFile(rgb, false); }, rgb, 3, 8},
    {"PsdGreyPackBits", [] { return psdFile(grey, true); }, grey, 1, 8},
    // Alpha partial: the colour as the file holds it, matted against white, read as drawn.
    {"PsdMattedAlpha",
     [] {
         TestImage matted;
         matted.width = 2;
         matted.height = 1;
         matted.channels = 4;
         // (100, 20, 250) at alpha 128 over white, and a colour below any matte (clamped).
         matted.samples = {177, 137, 252, 128, 10, 10, 10, 128};
         return psdFile(matted, false);
     },
     [] {
         TestImage drawn;
         drawn.width = 2;
         drawn.height = 1;
         drawn.channels = 4;
         drawn.samples = {99, 19, 249, 128, 0, 0, 0, 128};
         return drawn;
     }(),
     4, 8},
    {"Psd8PackBits", [] { return psdFile(wholeAlpha(rgba), true); }, wholeAlpha(rgba), 4, 8},
    {"Psd16", [] { return psdFile(wholeAlpha(patternImage(16, 16, 4, 16)), false); },
     wholeAlpha(patternImage(16, 16, 4, 16)), 4, 16},
    {"DdsRgba8",
     [] {
         DdsSpec spec;
         spec.pixelFlags = 0x41; // RGB with alpha
         spec.bitCount = 32;
         spec.masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000};
         spec.data = ddsPixels(rgba);
         return ddsFile(spec);
     },
     rgba, 4, 8},
    {"DdsRgb24",
     [] {
         DdsSpec spec;
         spec.pixelFlags = 0x40;
         spec.bitCount = 24;
         spec.masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0};
         spec.data = ddsPixels(rgb);
         return ddsFile(spec);
     },
     rgb, 3, 8},
};

class ImageFormats : public testing::TestWithParam<FormatCase> {};

// Rows in the order asked: bottomRowFirst puts the image's last row first.
TEST_P(ImageFormats, GiveTheImagesOwnTexelsUpright) {
    const FormatCase &c = GetParam();
    const std::vector<unsigned char> bytes = c.file();
    for (const bool bottomRowFirst : {true, false}) {
        SCOPED_TRACE(bottomRowFirst ? "bottom row first" : "top row first");
        DecodedImage image;
        std::string reason;
        ASSERT_TRUE(
            decodeImage(bytes.data(), bytes.size(), bottomRowFirst, ImageLimits(), image, reason))
            << reason;
        EXPECT_EQ(reason, "");
        ASSERT_EQ(image.width, c.expected.width);
        ASSERT_EQ(image.height, c.expected.height);
        ASSERT_EQ(image.channels, c.channels);
        ASSERT_EQ(image.bits, c.bits);
        int wrong = 0;
        for (int y = 0; y < image.height; ++y) {
            const int row = bottomRowFirst ? image.height - 1 - y : y;
            for (int x = 0; x < image.width; ++x) {
                for (int ch = 0; ch < c.channels; ++ch) {
                    const std::size_t at =
                        (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)) *
                            static_cast<std::size_t>(c.channels) +
                        static_cast<std::size_t>(ch);
                    unsigned got = image.pixels[at];
                    if (c.bits == 16) {
                        std::uint16_t sample = 0;
                        std::memcpy(&sample, &image.pixels[at * 2], 2);
                        got = sample;
                    }
                    const unsigned want = c.expected.at(x, y, ch);
                    const int off = static_cast<int>(got) - static_cast<int>(want);
                    if (std::abs(off) > c.tolerance && ++wrong <= 3) {
                        ADD_FAILURE() << "(" << x << ", " << y << ") channel " << ch << ": " << got
                                      << ", the image's " << want;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Textures, ImageFormats, testing::ValuesIn(formatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) {
                             return std::string(info.param.name);
                         });

// Radiance HDR keeps its floats: each channel the mantissa times two to the exponent.
TEST(HdrImages, KeepTheirFloatsFlatAndRunLengthUpright) {
    const int width = 12;
    const int height = 5;
    std::vector<unsigned char> rgbe;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Runs along a row (the same exponent), and values far above 1.
            rgbe.insert(rgbe.end(),
                        {static_cast<unsigned char>(128 + 10 * y),
                         static_cast<unsigned char>(x < 6 ? 40 : 200),
                         static_cast<unsigned char>(17 * x), static_cast<unsigned char>(126 + y)});
        }
    }
    for (const bool rle : {false, true}) {
        SCOPED_TRACE(rle ? "run-length" : "flat");
        const std::vector<unsigned char> bytes = hdrFile(width, height, rgbe, rle);
        DecodedImage image;
        std::string reason;
        ASSERT_TRUE(decodeImage(bytes.data(), bytes.size(), true, ImageLimits(), image, reason))
            << reason;
        ASSERT_EQ(image.channels, 3);
        ASSERT_EQ(image.bits, 32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    float got = 0.0f;
                    const std::size_t at =
                        ((static_cast<std::size_t>(height - 1 - y) * width + x) * 3 + c) * 4;
                    std::memcpy(&got, &image.pixels[at], 4);
                    const std::size_t source = (static_cast<std::size_t>(y) * width + x) * 4;
                    EXPECT_EQ(got, rgbeValue(rgbe[source + c], rgbe[source + 3]))
                        << x << ", " << y << " channel " << c;
                }
            }
        }
    }
}

// Damage of every kind, each with its reason; none may read as a picture.
struct Damage {
    const char *name;
    std::function<std::vector<unsigned char>()> file;
    const char *reason;
};

void PrintTo(const Damage &c, std::ostream *out) {
    *out << c.name;
}

std::vector<unsigned char> cut(std::vector<unsigned char> bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

const Damage damages[] = {
    {"TruncatedBmp", [] { return cut(bmpFile(rgb, false), 100); },
     "the BMP file ends early (truncated)"},
    {"TruncatedTga", [] { return cut(tgaFile(rgb, true, false), 30); },
     "the TGA file ends early (truncated)"},
    {"TruncatedPpm", [] { return cut(pnmFile(rgb, 6, 255), 1); },
     "the PNM file ends early (truncated)"},
    {"TruncatedTextPgm", [] { return cut(pnmFile(grey, 2, 255), 300); },
     "the PNM file ends early (truncated)"},
    {"TruncatedHdr",
     [] { return cut(hdrFile(8, 8, std::vector<unsigned char>(256, 130), true), 20); },
     "the Radiance HDR file ends early (truncated)"},
    {"TruncatedGif", [] { return cut(gifOfPattern(rgb), 60); },
     "the GIF file ends early (truncated)"},
    {"TruncatedPsd", [] { return cut(psdFile(rgb, true), 40); },
     "the PSD file ends early (truncated)"},
    {"PgmSampleAboveItsLargestValue",
     [] {
         const std::string text = "P2\n2 1\n100\n50 101\n";
         return std::vector<unsigned char>(text.begin(), text.end());
     },
     "corrupt PNM data: a sample of 101, above the largest value 100"},
    {"RunLengthBmp",
     [] {
         std::vector<unsigned char> bytes = bmpFile(rgb, false);
         bytes[30] = 1; // BI_RLE8
         return bytes;
     },
     "a run-length BMP (RLE), which the decoder does not read"},
    {"NoFormat", [] { return std::vector<unsigned char>{'I', 'I', '*', 0, 8, 0, 0, 0}; },
     "not an image of a format textures are read from (PNG, JPEG, BMP, TGA, PNM, Radiance HDR, "
     "GIF, PSD, DDS)"},
};

class DamagedImages : public testing::TestWithParam<Damage> {};

TEST_P(DamagedImages, AreRefusedWithTheirReason) {
    const Damage &c = GetParam();
    const std::vector<unsigned char> bytes = c.file();
    DecodedImage image;
    std::string reason;
    EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), true, ImageLimits(), image, reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(image.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Textures, DamagedImages, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage> &info) {
                             return std::string(info.param.name);
                         });

// A header that claims far more than the limits is refused on its word, for every format.
TEST(ImageFormatLimits, AHeaderBeyondTheLimitsIsRefusedBeforeDecoding) {
    const std::string huge = "100000 x 100000 pixels is larger than the viewer's limit of 16384 "
                             "pixels a side";
    std::vector<unsigned char> bmp = bmpFile(rgb, false);
    bmp[18] = 0xa0; // width 100000: 0x000186a0
    bmp[19] = 0x86;
    bmp[20] = 0x01;
    bmp[22] = 0xa0;
    bmp[23] = 0x86;
    bmp[24] = 0x01;
    const std::string ppm = "P6\n100000 100000\n255\n";
    const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 100000 +X 100000\n";
    DdsSpec spec;
    spec.width = spec.height = 100000;
    spec.fourCc = "DXT1";
    const std::vector<std::vector<unsigned char>> files = {
        bmp, {ppm.begin(), ppm.end()}, {hdr.begin(), hdr.end()}, ddsFile(spec)};
    for (const std::vector<unsigned char> &bytes : files) {
        DecodedImage image;
        std::string reason;
        EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), true, ImageLimits(), image, reason));
        // The DDS's data is missing too; its size is checked against the file first.
        if (bytes[0] != 'D') {
            EXPECT_EQ(reason, huge) << bytes[0];
        }
    }
    ImageLimits small;
    small.maxBytes = 16 * 16 * 3 - 1;
    const std::vector<unsigned char> tga = tgaFile(rgb, false, false);
    DecodedImage image;
    std::string reason;
    EXPECT_FALSE(decodeImage(tga.data(), tga.size(), true, small, image, reason));
    EXPECT_EQ(
        reason,
        "16 x 16 pixels take 768 bytes decoded, more than the 767 bytes allowed for one image");
}

} // namespace
