// Shader and output names beyond ASCII, on the real binary: a folder "Zoë", Greek and
// Japanese file names, given to the viewer, --check, --watch and --frames. On Windows such
// names reach the viewer as UTF-8 only through its manifest, and std::filesystem takes them
// only through u8path: the Windows suite runs these against the .exe too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

bool centreIsGreen(const Image &image) {
    return isGreenish(image.at(250, 250));
}
bool centreIsBlue(const Image &image) {
    const Rgb c = image.at(250, 250);
    return c.b > 200 && c.r < 40 && c.g < 40;
}

// The green pair, and a broken vertex shader, in a folder of a user named Zoë.
struct ForeignNames {
    TempDir dir;
    std::string folder = dir.path + "/Zoë";
    std::string vert = folder + "/πράσινο.vert";
    std::string frag = folder + "/緑.frag";
    std::string broken = folder + "/σπασμένο.vert";
    ForeignNames() {
        std::filesystem::create_directory(std::filesystem::u8path(folder));
        writeFile(vert, readWholeFile(fixturePath("green.vert")));
        writeFile(frag, readWholeFile(fixturePath("green.frag")));
        writeFile(broken, readWholeFile(fixturePath("broken.vert")));
    }
};

// The viewer turns Mesa's shader cache off in its own environment, which under wine is the
// Windows side's; Mesa reads the Unix side's.
std::vector<std::string> compilerMessagesEnv() {
    if (testingWindowsBuild()) {
        return {"MESA_SHADER_CACHE_DISABLE=true"};
    }
    return {};
}

TEST(ForeignNames, TheViewerDrawsThePair) {
    const ForeignNames names;
    Viewer viewer({names.vert, names.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture(centreIsGreen));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(centreIsGreen(viewer.grab()));
    EXPECT_EQ(viewer.standardOutput(), "") << "both files were read";
    EXPECT_EQ(viewer.standardError(), "");
}

TEST(ForeignNames, CheckReadsThemAndNamesThemInItsMessages) {
    const ForeignNames names;
    {
        Viewer viewer({"--check", names.vert, names.frag}, compilerMessagesEnv());
        EXPECT_EQ(viewer.waitForExitCode(10000), 0);
        EXPECT_EQ(viewer.standardError(), "");
    }
    Viewer viewer({"--check", names.broken, names.frag}, compilerMessagesEnv());
    EXPECT_EQ(viewer.waitForExitCode(10000), 1);
    EXPECT_EQ(viewer.standardError().rfind(names.broken + ":3:42: error: syntax error", 0), 0u)
        << viewer.standardError();
}

TEST(ForeignNames, WatchSeesASave) {
    const ForeignNames names;
    Viewer viewer({"--watch", names.vert, names.frag}, compilerMessagesEnv());
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsGreen));
    EXPECT_EQ(viewer.standardError().rfind("shader-viewer: " + names.vert + " and " + names.frag +
                                               " built at start-up: ok (",
                                           0),
              0u)
        << viewer.standardError();
    std::string blue = readWholeFile(fixturePath("green.frag"));
    blue.replace(blue.find("vec4(0.0, 1.0, 0.0, 1.0)"), 24, "vec4(0.0, 0.0, 1.0, 1.0)");
    // After the first 3 s, in which --watch reads both files on every poll whatever their
    // status says: from then on only a change of status (size, time) makes it read, so the
    // save is seen only if the file's status can be asked under its name.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    writeFile(names.frag, blue);
    EXPECT_TRUE(viewer.waitForPicture(centreIsBlue));
    EXPECT_NE(viewer.standardError().find("shader-viewer: " + names.frag + " changed: ok ("),
              std::string::npos)
        << viewer.standardError();
}

TEST(ForeignNames, FramesAreWrittenUnderTheirNames) {
    const ForeignNames names;
    Viewer viewer({"--frames", "0:2", "--size", "64x64", "--output",
                   names.folder + "/画像-%02d.png", names.vert, names.frag});
    ASSERT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
    std::vector<std::string> files;
    for (const auto &entry :
         std::filesystem::directory_iterator(std::filesystem::u8path(names.folder))) {
        files.push_back(entry.path().filename().u8string());
    }
    std::sort(files.begin(), files.end());
    // Sorted by their UTF-8 bytes: Greek before Japanese.
    EXPECT_EQ(files, (std::vector<std::string>{"πράσινο.vert", "σπασμένο.vert", "画像-00.png",
                                               "画像-01.png", "画像-02.png", "緑.frag"}));
    const PngFile png = readPng(names.folder + "/画像-01.png");
    EXPECT_TRUE(png.complete);
    EXPECT_TRUE(isGreenish(png.image.at(32, 32)));
}

// The shaders' inputs under such names: an image, a model and a uniforms file that names the
// image beside it. Each is read (or --check would say it could not be) and none is refused.
TEST(ForeignNames, ImagesModelsAndUniformsFilesAreRead) {
    const ForeignNames names;
    writeFile(names.folder + "/κύβος.obj", readWholeFile(fixturePath("mesh/cube.obj")));
    writeFile(names.folder + "/煉瓦.png", readWholeFile(examplePath("brick.png")));
    writeFile(names.folder + "/τιμές.uniforms", "tex = @texture 煉瓦.png\nshade = 0.5\n");
    const std::string frag = names.folder + "/色.frag";
    writeFile(frag, "#version 120\n"
                    "uniform sampler2D tex;\n"
                    "uniform float shade;\n"
                    "void main() { gl_FragColor = texture2D(tex, vec2(0.5)) * shade; }\n");
    for (const std::string &images : {"--texture=tex=" + names.folder + "/煉瓦.png",
                                      "--uniforms=" + names.folder + "/τιμές.uniforms"}) {
        SCOPED_TRACE(images);
        std::vector<std::string> args = {"--check", "--mesh", names.folder + "/κύβος.obj", images};
        if (images.rfind("--texture", 0) == 0) {
            args.push_back("--uniform=shade=0.5");
        }
        args.insert(args.end(), {names.vert, frag});
        Viewer viewer(args, compilerMessagesEnv());
        EXPECT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
        EXPECT_EQ(viewer.standardError(), "");
    }
}

// A name near the file system's limit of 255 bytes, of characters of three bytes each: its
// temporary name, cut short to take the suffix, must not end in part of a character, which
// Windows cannot spell at all. Given from within the folder: wine 8.0 itself shortens a long
// name that follows "Zoë" in an absolute Unix path.
TEST(ForeignNames, ALongNameOfWideCharactersIsWritten) {
    const ForeignNames names;
    std::string longName;
    for (int i = 0; i < 83; ++i) {
        longName += "画";
    }
    longName += ".png";
    const std::string folder = names.folder;
    Viewer viewer({"--frame", "0", "--size", "16x16", "--output", longName, names.vert, names.frag},
                  {}, viewerArgv0(), SV_BINARY, [&folder] {
                      if (chdir(folder.c_str()) != 0) {
                          _exit(127);
                      }
                  });
    ASSERT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
    EXPECT_TRUE(readPng(folder + "/" + longName).complete);
    EXPECT_EQ(viewer.standardError(), "");
}

} // namespace
