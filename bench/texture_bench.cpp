// Textures in the benchmark. Decode and upload: the viewer's whole road for one image (read
// the file, decode it, flip it, upload it with its mipmaps, as setUpTextures does) against
// the decoder alone (libpng's simplified API or libjpeg on the bytes in memory, into one
// buffer), on 4096 x 4096 images. Frame cost: drawFrame with four textures bound on units
// 0 to 3 against drawFrame with none, in alternating blocks.
#include "texture_bench.h"

#include <GL/glew.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "bench_util.h"
#include "inputs/image_file.h"
#include "inputs/textures.h"
#include "program/program_builder.h"
#include "viewer/render.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int side = 4096;

// Something like a photograph to a compressor: smooth gradients under fine noise.
std::vector<unsigned char> testPixels() {
    std::vector<unsigned char> pixels(static_cast<size_t>(side) * side * 3);
    unsigned seed = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245U + 12345U;
            const int noise = static_cast<int>((seed >> 16) & 15U) - 8;
            unsigned char *p = &pixels[(static_cast<size_t>(y) * side + x) * 3];
            p[0] = static_cast<unsigned char>(std::clamp(x / 16 + noise, 0, 255));
            p[1] = static_cast<unsigned char>(std::clamp(y / 16 + noise, 0, 255));
            p[2] = static_cast<unsigned char>(std::clamp((x + y) / 32 + noise, 0, 255));
        }
    }
    return pixels;
}

void writePng(const std::string &path, const std::vector<unsigned char> &pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

void writeJpeg(const std::string &path, const std::vector<unsigned char> &pixels) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = side;
    info.image_height = side;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto *row =
            const_cast<JSAMPROW>(&pixels[static_cast<size_t>(info.next_scanline) * side * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// The decoders alone, on bytes already in memory, into a buffer of their own, as any program
// using them would.
double decodePngAlone(const std::vector<unsigned char> &bytes) {
    const Clock::time_point start = Clock::now();
    std::vector<unsigned char> out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
    image.format = PNG_FORMAT_RGB;
    out.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    return secondsSince(start);
}

double decodeJpegAlone(const std::vector<unsigned char> &bytes) {
    const Clock::time_point start = Clock::now();
    std::vector<unsigned char> out;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    out.resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out[static_cast<size_t>(info.output_scanline) * info.output_width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return secondsSince(start);
}

// The viewer's road: file to texture with its mipmaps, finished.
double loadThroughViewer(const std::string &path) {
    releaseTextures();
    const Clock::time_point start = Clock::now();
    addTexture("image", path, "bench");
    setUpTextures();
    glFinish();
    const double seconds = secondsSince(start);
    releaseTextures();
    return seconds;
}

// Our own part of the road: reading the file and decoding it, with the checks and the flip.
double loadThroughDecoder(const std::string &path) {
    const Clock::time_point start = Clock::now();
    DecodedImage image;
    std::string reason;
    loadImageFile(path, true, ImageLimits(), image, reason);
    return secondsSince(start);
}

struct LoadCost {
    const char *format;
    long bytes;
    double viewer;  // file to texture, mipmaps included
    double load;    // file to decoded pixels
    double decoder; // the decoder alone, bytes in memory to pixels
    double ratio;   // viewer / decoder, the median of the rounds' ratios
    double loadRatio;
};

LoadCost measureLoad(const char *format, const std::string &path,
                     double (*decoder)(const std::vector<unsigned char> &)) {
    std::vector<unsigned char> bytes;
    std::string reason;
    readBinaryFile(path, maxImageFileBytes, bytes, reason);
    std::vector<double> viewer;
    std::vector<double> load;
    std::vector<double> alone;
    std::vector<double> ratios;
    std::vector<double> loadRatios;
    // A first round of each warms the caches and the driver's paths.
    loadThroughViewer(path);
    decoder(bytes);
    for (int round = 0; round < 7; ++round) {
        // ABC, CBA, ...: each measure goes first as often as last.
        double v = 0.0;
        double l = 0.0;
        double a = 0.0;
        if (round % 2 == 0) {
            a = decoder(bytes);
            l = loadThroughDecoder(path);
            v = loadThroughViewer(path);
        } else {
            v = loadThroughViewer(path);
            l = loadThroughDecoder(path);
            a = decoder(bytes);
        }
        viewer.push_back(v);
        load.push_back(l);
        alone.push_back(a);
        ratios.push_back(v / a);
        loadRatios.push_back(l / a);
    }
    return {format,
            static_cast<long>(bytes.size()),
            median(viewer),
            median(load),
            median(alone),
            median(ratios),
            median(loadRatios)};
}

void bindFour(bool bound) {
    for (GLuint unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, bound ? textureObject(unit) : 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

} // namespace

double measureTextures() {
    char dirTemplate[] = "/tmp/sv-bench-textures-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate) ? dirTemplate : ".";
    const std::vector<unsigned char> pixels = testPixels();
    const std::string png = dir + "/image.png";
    const std::string jpg = dir + "/image.jpg";
    writePng(png, pixels);
    writeJpeg(jpg, pixels);
    const LoadCost loads[2] = {measureLoad("PNG", png, decodePngAlone),
                               measureLoad("JPEG", jpg, decodeJpegAlone)};

    // Four textures on units 0 to 3, as four --texture options give them; the program on
    // screen is the benchmark's pair, and the after-link step is not needed for binding.
    releaseTextures();
    for (int i = 0; i < 4; ++i) {
        addTexture("unused" + std::to_string(i), jpg, "bench");
    }
    setUpTextures();
    viewerBlock(100);
    std::vector<double> ratios;
    std::vector<double> withTextures;
    std::vector<double> without;
    for (int pair = 0; pair < 40; ++pair) {
        double plain = 0.0;
        if (pair % 2 == 1) {
            bindFour(false);
            plain = viewerBlock(100);
        }
        bindFour(true);
        const double textured = viewerBlock(100);
        if (pair % 2 == 0) {
            bindFour(false);
            plain = viewerBlock(100);
        }
        withTextures.push_back(textured);
        without.push_back(plain);
        ratios.push_back(textured / plain);
    }
    releaseTextures();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    std::printf(
        "\nTextures: decode and upload of a %d x %d image (7 rounds ABC CBA ..., medians)\n", side,
        side);
    std::printf("  %-6s %12s %14s %14s %14s %14s %8s %8s\n", "format", "file", "decoder alone",
                "read, decode", "upload, mips", "file to GL", "ours", "all");
    for (const LoadCost &load : loads) {
        std::printf("  %-6s %8ld KiB %11.1f ms %11.1f ms %11.1f ms %11.1f ms %8.3f %8.3f\n",
                    load.format, load.bytes / 1024, load.decoder * 1e3, load.load * 1e3,
                    (load.viewer - load.load) * 1e3, load.viewer * 1e3, load.loadRatio, load.ratio);
    }
    std::printf("  (ours: read and decode / decoder alone; all: file to GL with mipmaps / decoder "
                "alone)\n");
    const double ratio = median(ratios);
    std::printf("  frame with four 4096 x 4096 textures bound  %.3f ms, none bound %.3f ms\n",
                median(withTextures) * 1e3, median(without) * 1e3);
    std::printf("\ndecode and upload / decoder alone: PNG %.3f, JPEG %.3f (goal <= 1.25); "
                "read and decode alone: PNG %.3f, JPEG %.3f\n",
                loads[0].ratio, loads[1].ratio, loads[0].loadRatio, loads[1].loadRatio);
    std::printf("frame with four textures bound / without: %.4f (40 pairs of 100-frame blocks, "
                "median; goal <= 1.01)\n",
                ratio);
    return ratio;
}
