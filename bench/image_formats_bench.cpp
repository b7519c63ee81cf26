// The benchmark's other formats: the viewer's road for a 4096 x 4096 BMP, TGA and Radiance HDR
// (read, decode with its checks and flip, upload with mipmaps) against stb_image alone on the
// bytes in memory, and a BC1 DDS of that size with its mipmaps, uploaded compressed, against
// reading the file.
#include "image_formats_bench.h"

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench_util.h"
#include "inputs/image_file.h"
#include "inputs/textures.h"

// stb_image of its own, static, for the decoder alone: the viewer's copy is compiled with its
// own allocator, and neither sees the other.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace {

using Clock = std::chrono::steady_clock;

// Other parts of this file rest on this value: the header text in hdrOf spells out 4096, bc1DdsOf
// writes 13 mipmap levels, and hdrOf cuts rows into chunks of 128, which must divide it. Change
// them together.
constexpr int side = 4096;

// Smooth gradients under fine noise, as the PNG and JPEG figures use.
std::vector<unsigned char> testPixels() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 3);
    // A fixed seed gives the same pixels, and so the same files, on every run; the unsigned
    // arithmetic wraps by definition.
    unsigned seed = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245U + 12345U;
            // Four bits of the generator less 8 give noise from -8 to 7. At x = 4095 the gradient
            // is 255, so noise of 7 would make 262; the clamp keeps that in a byte.
            const int noise = static_cast<int>((seed >> 16) & 15U) - 8;
            unsigned char *p = &pixels[(static_cast<std::size_t>(y) * side + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(x / 16 + noise, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(y / 16 + noise, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp((x + y) / 32 + noise, 0, 255));
        }
    }
    return pixels;
}

// Low byte first, whatever the machine's own order: 0x1234 goes out as 34 12. Bits above the
// sixteenth are dropped.
void put16(std::vector<unsigned char> &out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xffU));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char> &out, unsigned value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xffU));
    }
}

void writeFile(const std::string &path, const std::vector<unsigned char> &bytes) {
    // The stream is a temporary, so it is flushed and closed by the end of the statement, before
    // measure opens the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// 24-bit BMP, rows bottom first as BMP stores them.
std::vector<unsigned char> bmpOf(const std::vector<unsigned char> &pixels) {
    std::vector<unsigned char> out = {'B', 'M'};
    const unsigned data = static_cast<unsigned>(pixels.size());
    // The pixels start after 54 bytes, the 14 of the file header and the 40 of the info header, so
    // the whole file is 54 more than the pixel data.
    put32(out, 54 + data);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, side);
    put32(out, side);
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i) {
        put32(out, i == 1 ? data : 0);
    }
    // BMP pads each row to a multiple of four bytes. A row here is 4096 * 3 = 12288 bytes, already
    // a multiple, so none is written; another width could need padding.
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const unsigned char *p = &pixels[(static_cast<std::size_t>(y) * side + x) * 3];
            // Both BMP and TGA keep 24-bit pixels as blue, green, red.
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
    }
    return out;
}

// Uncompressed 24-bit TGA, bottom row first (TGA's default).
std::vector<unsigned char> tgaOf(const std::vector<unsigned char> &pixels) {
    std::vector<unsigned char> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(out, side);
    put16(out, side);
    // The 24 is the bits per pixel. The zero descriptor after it is what tells a reader that the
    // bottom row comes first, so it must agree with the loop below.
    out.insert(out.end(), {24, 0});
    for (int y = side - 1; y >= 0; --y) {
        for (int x = 0; x < side; ++x) {
            const unsigned char *p = &pixels[(static_cast<std::size_t>(y) * side + x) * 3];
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
    }
    return out;
}

// Radiance HDR in run-length scanlines, as writers make them: the pixels as RGBE, each
// channel's run of a scanline in literal chunks of 128.
std::vector<unsigned char> hdrOf(const std::vector<unsigned char> &pixels) {
    // The empty line ends the header, and the size line after it must match side.
    const std::string header = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 4096 +X 4096\n";
    std::vector<unsigned char> out(header.begin(), header.end());
    std::vector<unsigned char> channels[4];
    for (auto &channel : channels) {
        channel.resize(side);
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const unsigned char *p = &pixels[(static_cast<std::size_t>(y) * side + x) * 3];
            // Values up to 4: the image's bytes over 64.
            const double r = p[0] / 64.0;
            const double g = p[1] / 64.0;
            const double b = p[2] / 64.0;
            const double largest = std::max({r, g, b});
            int exponent = 0;
            // The largest channel sets the exponent that all three share. For a largest of 3.0,
            // frexp gives 0.75 and exponent 2, so the scale is 0.75 * 256 / 3 = 64: the channel is
            // stored as 192 and the exponent as 130. Black skips the division by zero and stores
            // four zero bytes.
            const double mantissa =
                largest > 1e-32 ? std::frexp(largest, &exponent) * 256.0 / largest : 0;
            channels[0][static_cast<std::size_t>(x)] = static_cast<unsigned char>(r * mantissa);
            channels[1][static_cast<std::size_t>(x)] = static_cast<unsigned char>(g * mantissa);
            channels[2][static_cast<std::size_t>(x)] = static_cast<unsigned char>(b * mantissa);
            channels[3][static_cast<std::size_t>(x)] =
                static_cast<unsigned char>(largest > 1e-32 ? exponent + 128 : 0);
        }
        // Each scanline opens with two 2s that mark the run-length form, then its width with the
        // high byte first: 4096 is 16, 0.
        out.insert(out.end(), {2, 2, side >> 8, side & 0xff});
        for (const auto &channel : channels) {
            for (int x = 0; x < side; x += 128) {
                // A count of up to 128 announces that many literal bytes; a larger one would mean
                // a repeated byte. Each channel of a row is therefore 32 chunks of 129 bytes, and
                // the four channels follow one another instead of being interleaved.
                out.push_back(128);
                out.insert(out.end(), channel.begin() + x, channel.begin() + x + 128);
            }
        }
    }
    return out;
}

// BC1 with its full chain of mipmaps: blocks of the pixels' colour at each block's first
// texel, the level's as its halves' (enough to make a file of the right size and layout).
std::vector<unsigned char> bc1DdsOf(const std::vector<unsigned char> &pixels) {
    std::vector<unsigned char> out = {'D', 'D', 'S', ' '};
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x80000);
    put32(out, side);
    put32(out, side);
    // The size in bytes of the top level alone: 1024 * 1024 blocks of 8 bytes, 8388608.
    put32(out, static_cast<unsigned>(side / 4 * side / 4 * 8));
    put32(out, 0);
    // Halving 4096 down to 1 takes 13 levels. The loop below must write exactly as many, since a
    // reader finds each level by adding up the sizes of those before it.
    put32(out, 13);
    // This and the two later resizes fill unused header fields with zeros, which brings the magic
    // and header to 128 bytes, where the blocks begin.
    out.resize(out.size() + 44, 0);
    put32(out, 32);
    put32(out, 0x4);
    out.insert(out.end(), {'D', 'X', 'T', '1'});
    out.resize(out.size() + 20, 0);
    put32(out, 0x401008);
    out.resize(out.size() + 16, 0);
    for (int level = 0; level < 13; ++level) {
        const int size = std::max(1, side >> level);
        const int step = side / size;
        // Rounded up, so that the levels of 2 and 1 texels still get the one whole block that BC1
        // needs.
        for (int by = 0; by < (size + 3) / 4; ++by) {
            for (int bx = 0; bx < (size + 3) / 4; ++bx) {
                // Back from the level's texels to the full image's: at level 1, where step is 2,
                // block 3 starts at texel 12 and samples x = 24.
                const int x = std::min(side - 1, bx * 4 * step);
                const int y = std::min(side - 1, by * 4 * step);
                const unsigned char *p = &pixels[(static_cast<std::size_t>(y) * side + x) * 3];
                // Packed as 5, 6 and 5 bits: 255, 128, 8 becomes 31, 32, 1, which is 0xfc01.
                const unsigned colour = ((p[0] >> 3U) << 11U) | ((p[1] >> 2U) << 5U) | (p[2] >> 3U);
                put16(out, colour);
                // The second end colour flips the lowest bit of each channel, so a block's two
                // ends always differ, by one step a channel.
                put16(out, colour ^ 0x0821U);
                put32(out, 0xe4e4e4e4U);
            }
        }
    }
    return out;
}

double decodeAlone(const std::vector<unsigned char> &bytes, bool floats) {
    const Clock::time_point start = Clock::now();
    int width = 0;
    int height = 0;
    int channels = 0;
    // The clock stops before the pixels are freed. HDR goes through the float decoder, and the
    // final 0 keeps the file's own channel count.
    void *pixels =
        floats ? static_cast<void *>(stbi_loadf_from_memory(
                     bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 0))
               : static_cast<void *>(stbi_load_from_memory(
                     bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 0));
    const double seconds = secondsSince(start);
    stbi_image_free(pixels);
    return seconds;
}

double readAlone(const std::string &path) {
    const Clock::time_point start = Clock::now();
    std::vector<unsigned char> bytes;
    std::string reason;
    readBinaryFile(path, maxImageFileBytes, bytes, reason);
    return secondsSince(start);
}

double throughViewer(const std::string &path) {
    releaseTextures();
    const Clock::time_point start = Clock::now();
    addTexture("image", path, "bench");
    setUpTextures();
    // GL may only have queued the upload when the calls return; waiting here puts its cost inside
    // the measured time. Both releases stay outside it.
    glFinish();
    const double seconds = secondsSince(start);
    releaseTextures();
    return seconds;
}

double decodeThroughViewer(const std::string &path) {
    const Clock::time_point start = Clock::now();
    DecodedImage image;
    std::string reason;
    loadImageFile(path, true, ImageLimits(), image, reason);
    return secondsSince(start);
}

struct Figures {
    const char *format;
    long bytes;
    double alone;  // stb_image alone, or for DDS reading the file
    double ours;   // read and decode (DDS: none)
    double viewer; // file to GL
    // viewer / alone, taken within each round and then the median, so it need not equal the
    // quotient of the two medians above.
    double ratio;
    // ours / alone in the same way; for DDS it is 1, as ours is then a copy of alone.
    double oursRatio;
};

Figures measure(const char *format, const std::string &path, bool dds, bool floats) {
    std::vector<unsigned char> bytes;
    std::string reason;
    readBinaryFile(path, maxImageFileBytes, bytes, reason);
    // An untimed pass first, so that one-time costs of the viewer's road do not land in round 0.
    throughViewer(path);
    std::vector<double> alone;
    std::vector<double> ours;
    std::vector<double> viewer;
    std::vector<double> ratios;
    std::vector<double> oursRatios;
    // An odd number of rounds makes each median a measured value, the fourth of seven.
    for (int round = 0; round < 7; ++round) {
        double a = 0;
        double o = 0;
        double v = 0;
        const auto first = [&] { a = dds ? readAlone(path) : decodeAlone(bytes, floats); };
        // For DDS this copies a, so first must run before second; both orders below keep that.
        const auto second = [&] { o = dds ? a : decodeThroughViewer(path); };
        const auto third = [&] { v = throughViewer(path); };
        if (round % 2 == 0) {
            first();
            second();
            third();
        } else {
            // Odd rounds time the viewer's road before the others, so that a drift in the
            // machine's speed does not favour one side.
            third();
            first();
            second();
        }
        alone.push_back(a);
        ours.push_back(o);
        viewer.push_back(v);
        // Both times come from the same round, so a slow spell that hits both largely cancels: 50
        // ms against 40 ms gives 1.25.
        ratios.push_back(v / a);
        oursRatios.push_back(o / a);
    }
    return {format,
            static_cast<long>(bytes.size()),
            median(alone),
            median(ours),
            median(viewer),
            median(ratios),
            median(oursRatios)};
}

} // namespace

// Needs a current GL context with its functions loaded, since measure uploads textures.
void measureImageFormats() {
    char dirTemplate[] = "/tmp/sv-bench-formats-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate) ? dirTemplate : ".";
    const std::vector<unsigned char> pixels = testPixels();
    writeFile(dir + "/image.bmp", bmpOf(pixels));
    writeFile(dir + "/image.tga", tgaOf(pixels));
    writeFile(dir + "/image.hdr", hdrOf(pixels));
    writeFile(dir + "/image.dds", bc1DdsOf(pixels));
    // The printing below picks formats by index, 0 to 2 for the decoded ones and 3 for DDS, so the
    // order here matters.
    const Figures figures[4] = {measure("BMP", dir + "/image.bmp", false, false),
                                measure("TGA", dir + "/image.tga", false, false),
                                measure("HDR", dir + "/image.hdr", false, true),
                                measure("DDS BC1", dir + "/image.dds", true, false)};
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    std::printf("\nOther formats: a 4096 x 4096 image, file to GL against the decoder alone "
                "(7 rounds ABC CBA ..., medians)\n");
    std::printf("  %-8s %12s %14s %14s %14s %8s %8s\n", "format", "file", "decoder alone",
                "read, decode", "file to GL", "ours", "all");
    // DDS is left out because it has no decode figures; its own line below prints empty strings in
    // those columns to keep the widths.
    for (int i = 0; i < 3; ++i) {
        const Figures &f = figures[i];
        std::printf("  %-8s %8ld KiB %11.1f ms %11.1f ms %11.1f ms %8.3f %8.3f\n", f.format,
                    f.bytes / 1024, f.alone * 1e3, f.ours * 1e3, f.viewer * 1e3, f.oursRatio,
                    f.ratio);
    }
    const Figures &dds = figures[3];
    std::printf("  %-8s %8ld KiB %11.1f ms %14s %11.1f ms %8s %8.3f  (its 13 levels, "
                "compressed; against reading the file)\n",
                dds.format, dds.bytes / 1024, dds.alone * 1e3, "", dds.viewer * 1e3, "", dds.ratio);
    std::printf("\ndecode and upload / decoder alone: BMP %.3f, TGA %.3f, HDR %.3f (goal <= 1.25 "
                "where the driver does not convert); read and decode alone: BMP %.3f, TGA %.3f, "
                "HDR %.3f\n",
                figures[0].ratio, figures[1].ratio, figures[2].ratio, figures[0].oursRatio,
                figures[1].oursRatio, figures[2].oursRatio);
    std::printf("BC1 DDS uploaded compressed / the file read: %.3f (goal <= 1.1)\n", dds.ratio);
}
