// The image decoder on its own: its limits, checked before any pixel is decoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputs/image_file.h"
#include "process.h"
#include "texture_images.h"

namespace {

// The decoder's limits, as a driver that takes less than the viewer would set them.
TEST(ImageLimits, ASideBeyondTheLimitOrTooManyBytesIsRefusedBeforeDecoding) {
    const TempDir dir;
    PngSpec spec;
    spec.width = 40;
    spec.height = 20;
    writePng(dir.path + "/wide.png", spec);
    const std::vector<unsigned char> bytes = readBytes(dir.path + "/wide.png");
    struct Case {
        int maxSide;
        size_t maxBytes;
        bool decoded;
        std::string reason;
    };
    for (const Case &c : {
             Case{40, 2400, true, ""},
             Case{39, 2400, false,
                  "40 x 20 pixels is larger than the driver's limit of 39 pixels a side"},
             Case{40, 2399, false,
                  "40 x 20 pixels take 2400 bytes decoded, more than the 2399 bytes allowed for "
                  "one image"},
         }) {
        ImageLimits limits;
        limits.maxSide = c.maxSide;
        limits.sideLimitName = "the driver's limit";
        limits.maxBytes = c.maxBytes;
        DecodedImage image;
        std::string reason;
        EXPECT_EQ(decodeImage(bytes.data(), bytes.size(), true, limits, image, reason), c.decoded);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(image.pixels.size(), c.decoded ? 2400u : 0u);
    }
    // The height alone beyond the limit.
    spec.width = 20;
    spec.height = 40;
    writePng(dir.path + "/tall.png", spec);
    const std::vector<unsigned char> tall = readBytes(dir.path + "/tall.png");
    ImageLimits limits;
    limits.maxSide = 39;
    DecodedImage image;
    std::string reason;
    EXPECT_FALSE(decodeImage(tall.data(), tall.size(), true, limits, image, reason));
    EXPECT_EQ(reason, "20 x 40 pixels is larger than the viewer's limit of 39 pixels a side");
}

} // namespace
