// Fuzz target: the image decoders (our code around libpng, libjpeg-turbo and stb_image, all
// linked in, PNM's text forms and DDS's first image) on arbitrary file contents. Whatever the
// bytes, it either gives an image whose pixels are exactly its size, or no pixels and a reason; and
// it never allocates beyond its limits (libFuzzer's -rss_limit_mb catches that).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "inputs/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Smaller than the viewer's own, so that a claim the limits let through stays quick to
    // decode; the checks are the same code.
    ImageLimits limits;
    limits.maxSide = 2048;
    limits.maxBytes = std::size_t{16} << 20;
    for (const bool bottomRowFirst : {true, false}) {
        DecodedImage image;
        std::string reason;
        if (decodeImage(data, size, bottomRowFirst, limits, image, reason)) {
            const std::size_t expected = std::size_t(image.width) * std::size_t(image.height) *
                                         std::size_t(image.channels) * std::size_t(image.bits / 8);
            if (image.width < 1 || image.height < 1 || image.width > limits.maxSide ||
                image.height > limits.maxSide || image.channels < 1 || image.channels > 4 ||
                (image.bits != 8 && image.bits != 16 && image.bits != 32) ||
                image.pixels.size() != expected || !reason.empty()) {
                std::abort();
            }
        } else if (!image.pixels.empty() || reason.empty()) {
            std::abort();
        }
    }
    return 0;
}
