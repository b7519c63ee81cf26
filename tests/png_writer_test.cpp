// The PNG writer on its own: what lands in the folder for a name, short or as long as the
// file system allows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png_file.h"
#include "modes/png_writer.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// Any name the file system takes is written, the temporary name next to it included: a
// name at the limit must not fail for the temporary's suffix.
TEST(PngWriter, WritesAnyNameTheFileSystemTakesAndNothingElse) {
    const TempDir dir;
    const long nameMax = pathconf(dir.path.c_str(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    const std::string longest = std::string(static_cast<size_t>(nameMax) - 4, 'n') + ".png";
    // 2 x 2, bottom row first as GL hands it over: the bottom row red, the top row blue.
    const unsigned char pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    for (const std::string &name : {std::string("frame.png"), longest}) {
        SCOPED_TRACE(name.size());
        const std::string path = dir.path + "/" + name;
        std::string problem;
        ASSERT_TRUE(writePng(path, pixels, 2, 2, pngCompressionLevel, problem)) << problem;
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{name});
        const PngFile png = readPng(path);
        ASSERT_TRUE(png.complete);
        EXPECT_EQ(png.image.at(0, 0).b, 255) << "top row first";
        EXPECT_EQ(png.image.at(1, 1).r, 255);
        fs::remove(path);
    }
}

} // namespace
