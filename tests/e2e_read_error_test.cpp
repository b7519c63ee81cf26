// A shader file that fails to read part-way, on the real binary: a plain run builds the
// complete lines before the failure, --check and --watch say so and build none of it. The
// failure comes from a library preloaded into the viewer (shim/read_error_shim.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"

namespace {

bool centreIsGreen(const Image &image) {
    return isGreenish(image.at(250, 250));
}
bool centreIsRed(const Image &image) {
    return isReddish(image.at(250, 250));
}

// The green fragment shader, then a line the failure cuts in two and a line that is no GLSL.
// Built from its complete lines the teapot is green; from the part read, the line cut in two
// breaks the build; read whole, so does the last line.
struct FailingShader {
    TempDir dir;
    std::string path = dir.path + "/failing.frag";
    std::string whole = readWholeFile(fixturePath("green.frag"));
    // The failure's offset: in the middle of the line after the green shader.
    size_t failAt = whole.size() + 10;
    FailingShader() {
        std::ofstream(path, std::ios::binary)
            << whole << "vec4 cutInTwo = vec4(1.0, 0.0, 0.0, 1.0);\n"
            << "this line is never read\n";
    }
    std::vector<std::string> env() const {
        // The sanitizer runtime insists on coming first; the shim only forwards calls.
        const char *asan = std::getenv("ASAN_OPTIONS");
        return {std::string("LD_PRELOAD=") + SV_READ_ERROR_SHIM, "SV_READ_ERROR_FILE=" + path,
                "SV_READ_ERROR_AT=" + std::to_string(failAt),
                std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
    }
};

class ReadErrorTest : public testing::Test {
  protected:
    void SetUp() override {
        if (testingWindowsBuild()) {
            GTEST_SKIP() << "the failure is preloaded into a Linux process";
        }
    }
    const std::string vert = fixturePath("green.vert");
    const FailingShader frag;
};

TEST_F(ReadErrorTest, APlainRunBuildsTheCompleteLinesBeforeTheFailure) {
    Viewer viewer({vert, frag.path}, frag.env());
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture(centreIsGreen)) << viewer.standardOutput();
    // Still green once frames have been drawn: not what an earlier window left on the screen.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(centreIsGreen(viewer.grab()));
    EXPECT_EQ(viewer.standardError(), "shader-viewer: cannot read " + frag.path +
                                          ": Input/output error; its lines before are built\n");
    // Without the failure the file does not build: the shim is what made the difference.
    Viewer unfailing({vert, frag.path});
    ASSERT_TRUE(unfailing.waitForWindow());
    EXPECT_TRUE(unfailing.waitForPicture(centreIsRed));
}

TEST_F(ReadErrorTest, CheckSaysSoAndBuildsNoneOfIt) {
    Viewer viewer({"--check", vert, frag.path}, frag.env());
    EXPECT_EQ(viewer.waitForExitCode(10000), 1);
    EXPECT_EQ(viewer.standardError(),
              "shader-viewer: cannot read " + frag.path + ": Input/output error\n" + vert +
                  ": error: linking with uncompiled/unspecialized shader\n" + frag.path +
                  ": error: linking with uncompiled/unspecialized shader\n");
}

TEST_F(ReadErrorTest, WatchSaysSoOnceBuildsNoneOfItAndBuildsTheFileOnceItReadsWhole) {
    Viewer viewer({"--watch", vert, frag.path}, frag.env());
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture(centreIsRed)) << "an empty shader, not the lines read";
    const std::string cannotRead =
        "shader-viewer: cannot read " + frag.path + ": Input/output error; waiting for it\n";
    EXPECT_EQ(viewer.standardError().rfind(cannotRead, 0), 0u) << viewer.standardError();
    // Polls that read the file again do not say it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string err = viewer.standardError();
    EXPECT_EQ(err.find(cannotRead, 1), std::string::npos) << err;
    // A text that ends before the failing offset reads whole.
    std::ofstream(frag.path, std::ios::binary | std::ios::trunc) << frag.whole;
    EXPECT_TRUE(viewer.waitForPicture(centreIsGreen));
    EXPECT_NE(viewer.standardError().find(frag.path + " changed: ok ("), std::string::npos)
        << viewer.standardError();
}

} // namespace
