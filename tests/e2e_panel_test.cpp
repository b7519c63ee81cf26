// The uniforms' panel on the real binary in a window of the virtual display: Tab shows it over
// the picture, a drag of its slider changes the picture, the values it set outlive a --watch
// rebuild, and what it saves --uniforms reads back to the same frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

// The panel's layout at its place, the window's top left: its Save button on the first row,
// the first uniform's slider, 200 pixels wide from x = 8, on the next.
constexpr int saveX = 24;
constexpr int saveY = 37;
constexpr int sliderLeft = 10;
constexpr int sliderRight = 205;
constexpr int firstRowY = 60;

// A fragment-only effect whose red is its annotated uniform, and green a constant.
std::string effect(const char *green) {
    return std::string("#version 120\n"
                       "#pragma parameter level \"Level\" 0.0 0.0 1.0 0.0\n"
                       "uniform float level;\n"
                       "void main() { gl_FragColor = vec4(level, ") +
           green + ", 0.0, 1.0); }\n";
}

// A pixel well away from the panel.
Rgb away(const Image &image) {
    return image.at(image.width - 10, image.height - 10);
}

// Whether path has appeared, within 5 seconds.
bool waitForFile(const std::string &path) {
    for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists(path)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool isColour(Rgb c, int r, int g, int b) {
    return std::abs(c.r - r) <= 1 && std::abs(c.g - g) <= 1 && std::abs(c.b - b) <= 1;
}

TEST(Panel, TabShowsItADragChangesThePictureARebuildKeepsItAndSaveGivesTheSameFrame) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "the Windows build has no panel yet (no Dear ImGui built for it)";
    }
    TempDir dir;
    const std::string frag = dir.path + "/effect.frag";
    const std::string saved = dir.path + "/effect.uniforms";
    writeFile(frag, effect("0.0"));
    Viewer viewer({"--watch", "--size", "400x300", "--uniforms", saved, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return isColour(away(image), 0, 0, 0) && isColour(image.at(100, 10), 0, 0, 0);
    })) << viewer.standardError();

    // Shown: the panel's title bar over the picture, the picture itself as it was.
    viewer.type("Tab");
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return !isColour(image.at(100, 10), 0, 0, 0) && isColour(away(image), 0, 0, 0);
    })) << viewer.standardError();

    // The slider dragged to its right end: level 1, red from the next frame.
    dragPointer(viewer.display, viewer.window, 1, sliderLeft, firstRowY, sliderRight + 40,
                firstRowY);
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return isColour(away(image), 255, 0, 0);
    })) << viewer.standardError();

    // The file rebuilt under --watch: its new green, and the panel's level still.
    writeFile(frag, effect("0.5"));
    ASSERT_TRUE(viewer.waitForPicture(
        [](const Image &image) { return isColour(away(image), 255, 128, 0); }, 10000))
        << viewer.standardError();

    // Saved to the --uniforms file, which --watch then reads without a change.
    dragPointer(viewer.display, viewer.window, 1, saveX, saveY, saveX, saveY);
    ASSERT_TRUE(waitForFile(saved));
    EXPECT_EQ(readWholeFile(saved),
              "# The uniforms' values, saved by shader-viewer's panel: --uniforms " + saved +
                  " gives them again.\nlevel = 1\n");

    // Hidden: the whole picture is the shader's, as in a frame --uniforms gives from the file.
    viewer.type("Tab");
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return isColour(image.at(100, 10), 255, 128, 0);
    })) << viewer.standardError();
    const Image shown = viewer.grab();
    const std::string png = dir.path + "/frame.png";
    const Outcome rendered = runBinary(
        {"--frame", "0", "--size", "400x300", "--output", png, "--uniforms", saved, frag});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_TRUE(samePixels(readPng(png).image, shown));
    EXPECT_EQ(viewer.standardError().find("error"), std::string::npos) << viewer.standardError();
}

// The panel's list is typed from the program: what it saves writes each family in its own
// form, every array element on a line of its own, and leaves out the samplers, the live values
// and time.
TEST(Panel, ItListsTheProgramsUniformsTypedFromTheProgramAndSavesThemSo) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "the Windows build has no panel yet (no Dear ImGui built for it)";
    }
    TempDir dir;
    const std::string frag = dir.path + "/typed.frag";
    writeFile(frag, "#version 120\n"
                    "uniform float f;\n"
                    "uniform int i;\n"
                    "uniform bool b;\n"
                    "uniform vec2 v2;\n"
                    "uniform ivec3 iv;\n"
                    "uniform bvec2 bv;\n"
                    "uniform mat2 m;\n"
                    "uniform float arr[2];\n"
                    "uniform sampler2D image;\n"
                    "uniform vec2 resolution;\n"
                    "uniform float time;\n"
                    "void main() {\n"
                    "    float sum = f + float(i) + (b ? 1.0 : 0.0) + v2.x + float(iv.y)\n"
                    "        + (bv.y ? 1.0 : 0.0) + m[1][0] + arr[0] + arr[1] + resolution.x\n"
                    "        + texture2D(image, vec2(0.5)).r + time;\n"
                    "    gl_FragColor = vec4(vec3(sum * 0.001), 1.0);\n"
                    "}\n");
    const std::string saved = dir.path + "/typed.uniforms";
    Viewer viewer({"--panel",          "--size",     "400x400",   "--uniform", "f=0.25",
                   "--uniform",        "i=-3",       "--uniform", "b=true",    "--uniform",
                   "v2=1.5,2",         "--uniform",  "iv=1,2,3",  "--uniform", "bv=true,false",
                   "--uniform",        "m=1,2,3,4",  "--uniform", "arr=5,6",   "--uniform",
                   "image=@noise3d 4", "--uniforms", saved,       frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return !isColour(image.at(100, 10), 0, 0, 0);
    })) << viewer.standardError();
    dragPointer(viewer.display, viewer.window, 1, saveX, saveY, saveX, saveY);
    ASSERT_TRUE(waitForFile(saved)) << viewer.standardError();
    std::vector<std::string> lines;
    std::istringstream text(readWholeFile(saved));
    for (std::string line; std::getline(text, line);) {
        if (line.rfind('#', 0) != 0) {
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"arr[0] = 5", "arr[1] = 6", "b = true",
                                               "bv = true, false", "f = 0.25", "i = -3",
                                               "iv = 1, 2, 3", "m = 1, 2, 3, 4", "v2 = 1.5, 2"}));
}

} // namespace
