// The Debian package: made by CPack, unpacked into a scratch root, its binary run from there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "e2e_viewer.h"

namespace {

std::string run(const std::string &command) {
    int status = -1;
    std::string output = commandOutput(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

bool isFile(const std::string &path, bool executable = false) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           (!executable || access(path.c_str(), X_OK) == 0);
}

class PackageTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = makeTempDir();
        run("cpack --config '" SV_BUILD_DIR "/CPackConfig.cmake' -G DEB -B '" + dir + "'");
        deb = run("ls '" + dir + "'/*.deb");
        deb.erase(deb.find_last_not_of('\n') + 1);
        root = dir + "/root";
        run("dpkg-deb -x '" + deb + "' '" + root + "'");
    }
    static void TearDownTestSuite() { removeTree(dir); }
    static std::string dir, deb, root;
};
std::string PackageTest::dir, PackageTest::deb, PackageTest::root;

TEST_F(PackageTest, HoldsTheViewerExamplesDocumentationAndManualPage) {
    EXPECT_TRUE(isFile(root + "/usr/bin/shader-viewer", true));
    for (const char *name : {"phong", "wobble", "toon"}) {
        for (const char *stage : {".vert", ".frag"}) {
            const std::string path = root + "/usr/share/shader-viewer/examples/" + name + stage;
            EXPECT_TRUE(isFile(path)) << path;
        }
    }
    EXPECT_TRUE(isFile(root + "/usr/share/doc/shader-viewer/README.md"));
    EXPECT_NE(readWholeFile(root + "/usr/share/doc/shader-viewer/copyright").find("MIT License"),
              std::string::npos);
    const std::string page = root + "/usr/share/man/man1/shader-viewer.1";
    ASSERT_TRUE(isFile(page));
    // man and troff report macro and escape mistakes as warnings on standard error.
    EXPECT_EQ(run("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '" + page + "' 2>&1 >/dev/null"),
              "");
    EXPECT_NE(run("LC_ALL=C.UTF-8 MANWIDTH=80 man -l '" + page + "'").find("shader-viewer 1.0.0"),
              std::string::npos);
}

TEST_F(PackageTest, ControlFieldsNameTheLibrariesTheBinaryLinks) {
    const std::string depends = run("dpkg-deb -f '" + deb + "' Depends");
    for (const char *library : {"libglut", "libglew", "libglu", "libc6", "libstdc++"}) {
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
    }
    EXPECT_EQ(run("dpkg-deb -f '" + deb + "' Package Version"),
              "Package: shader-viewer\nVersion: 1.0.0\n");
    EXPECT_NE(run("dpkg-deb -f '" + deb + "' Maintainer"), "");
    EXPECT_NE(run("dpkg-deb -f '" + deb + "' Description").find("GLSL"), std::string::npos);
}

TEST_F(PackageTest, UnpackedBinaryDrawsTheUnpackedExampleAndQuitsWithEscape) {
    const std::string binary = root + "/usr/bin/shader-viewer";
    EXPECT_EQ(run("'" + binary + "' --version"), "shader-viewer 1.0.0\n");
    const std::string examples = root + "/usr/share/shader-viewer/examples/";
    Viewer viewer({examples + "phong.vert", examples + "phong.frag"}, {}, binary, binary);
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) { return countLit(image) > 5000; }));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardOutput(), "");
}

} // namespace
