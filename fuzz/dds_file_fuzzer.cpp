// Fuzz target: the DDS reader on arbitrary file contents, with the input's first byte choosing
// how it is read (which block formats stay compressed, bottom row first or not, level 0 alone,
// the top row). Whatever the bytes, it either gives levels whose sizes are exactly what their
// format and place in the chain make, or none and a reason; never beyond its limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "inputs/block_formats.h"
#include "inputs/dds_file.h"

namespace {

[[noreturn]] void fail() {
    std::abort();
}

std::size_t bytesOf(const DecodedImage &image) {
    return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) *
           static_cast<std::size_t>(image.channels) * static_cast<std::size_t>(image.bits / 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned choice = data[0];
    DdsOptions options;
    options.bottomRowFirst = (choice & 1U) != 0;
    options.keepBc1To3 = (choice & 2U) != 0;
    options.keepBc4And5 = (choice & 4U) != 0;
    options.keepBc7 = (choice & 8U) != 0;
    options.firstLevelOnly = (choice & 16U) != 0;
    options.topRow = (choice & 32U) != 0;
    // Smaller than the viewer's own, so that a claim the limits let through stays quick.
    options.limits.maxSide = 1024;
    options.limits.maxBytes = std::size_t{8} << 20;
    TextureLevels levels;
    std::string reason;
    if (!readDds(data + 1, size - 1, options, levels, reason)) {
        if (reason.empty() || !levels.images.empty()) {
            fail();
        }
        return 0;
    }
    if ((levels.faces != 1 && levels.faces != 6) || levels.levels < 1 ||
        levels.images.size() !=
            static_cast<std::size_t>(levels.faces) * static_cast<std::size_t>(levels.levels) ||
        (options.firstLevelOnly && levels.levels != 1)) {
        fail();
    }
    const int width = levels.images[0].width;
    const int height = levels.images[0].height;
    if (width < 1 || height < 1 || width > options.limits.maxSide ||
        height > options.limits.maxSide) {
        fail();
    }
    for (int face = 0; face < levels.faces; ++face) {
        for (int level = 0; level < levels.levels; ++level) {
            const DecodedImage &image = levels.image(face, level);
            const int w = width >> level > 0 ? width >> level : 1;
            const int h = height >> level > 0 ? height >> level : 1;
            if (image.width != w || image.height != h) {
                fail();
            }
            const std::size_t index =
                static_cast<std::size_t>(face) * static_cast<std::size_t>(levels.levels) +
                static_cast<std::size_t>(level);
            if (levels.compressed == BlockFormat::none) {
                if (image.pixels.size() != bytesOf(image)) {
                    fail();
                }
            } else if (levels.blockBytes.size() != levels.images.size() ||
                       levels.blockBytes[index] != blockLevelBytes(levels.compressed, w, h) ||
                       levels.blockAt[index] + levels.blockBytes[index] > levels.blocks.size()) {
                fail();
            }
        }
    }
    if (options.topRow && (levels.topRow.height != 1 || levels.topRow.width != width ||
                           levels.topRow.pixels.size() != bytesOf(levels.topRow))) {
        fail();
    }
    // What is decoded for a driver without the format: every block of a level.
    if (levels.compressed == BlockFormat::none) {
        for (const DecodedImage &image : levels.images) {
            if (image.channels < 1 || image.channels > 4 ||
                (image.bits != 8 && image.bits != 16 && image.bits != 32)) {
                fail();
            }
        }
    }
    return 0;
}
