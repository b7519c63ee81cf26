// Working in the window, on the real binary with pointer and keys typed into it (XTest): the
// camera under the mouse and r, classic and core pairs after a drag, --camera and --up in the
// files, c's line, whose the pointer is, the clock that Space stops and '.' steps, the window's
// size, and a failed build's messages over the picture under --watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

const std::string phongVert = examplePath("phong.vert");
const std::string phongFrag = examplePath("phong.frag");
const std::string greenVert = fixturePath("green.vert");
const std::string greenFrag = fixturePath("green.frag");

double centreX(const Box &box) {
    return (box.left + box.right) / 2.0;
}
double centreY(const Box &box) {
    return (box.top + box.bottom) / 2.0;
}

// The picture once it has stopped changing: two grabs a little apart agree.
Image stillPicture(const Viewer &viewer) {
    Image last = viewer.grab();
    for (int i = 0; i < 100; ++i) {
        pause(100);
        Image next = viewer.grab();
        if (!next.empty() && samePixels(last, next)) {
            return next;
        }
        last = next;
    }
    ADD_FAILURE() << "the picture never stood still";
    return last;
}

// A viewer whose picture stands still: Space stops the clock, and with it the spin and the
// light's orbit.
void startStill(Viewer &viewer, int lit = 5000) {
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([lit](const Image &image) { return countLit(image) > lit; }))
        << viewer.standardError();
    viewer.type("space");
}

// A viewer showing the teapot unrotated under the light at (0, 5, 2), however many frames it
// has drawn: the spin and the orbit stopped (o, l), as frame 0 of the files shows it.
void startUnrotated(Viewer &viewer) {
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) { return countLit(image) > 5000; }))
        << viewer.standardError();
    viewer.type("o");
    viewer.type("l");
}

bool pictureIs(const Viewer &viewer, const Image &expected, int timeoutMs = 5000) {
    return viewer.waitForPicture([&](const Image &image) { return samePixels(image, expected); },
                                 timeoutMs);
}

bool pictureDiffersFrom(const Viewer &viewer, const Image &before) {
    return viewer.waitForPicture(
        [&](const Image &image) { return differingBeyondRounding(image, before) > 500; });
}

// Lit pixels in the top and bottom quarters of the box: an apex up is narrow at the top.
void widthsAtTopAndBottom(const Image &image, int &top, int &bottom) {
    const Box box = litBox(image);
    auto rowWidth = [&image](int y) {
        int lit = 0;
        for (int x = 0; x < image.width; ++x) {
            lit += isBlack(image.at(x, y)) ? 0 : 1;
        }
        return lit;
    };
    top = rowWidth(box.top + height(box) / 4);
    bottom = rowWidth(box.bottom - height(box) / 4);
}

// The share of lit pixels whose mirror image across the box's middle row is not lit: near 0
// for a silhouette symmetric top to bottom, as the teapot is seen from straight above.
double mirrorMismatch(const Image &image) {
    const Box box = litBox(image);
    int lit = 0;
    int unmatched = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            if (isBlack(image.at(x, y))) {
                continue;
            }
            ++lit;
            unmatched += isBlack(image.at(x, box.top + box.bottom - y)) ? 1 : 0;
        }
    }
    return lit > 0 ? double(unmatched) / lit : 1.0;
}

struct Gesture {
    const char *what;
    std::function<void(const Viewer &)> make;
    // What the moved camera shows against the picture before, as boxes of lit pixels.
    std::function<void(const Box &before, const Box &after, const Image &moved)> check;
};

void leftDrag(const Viewer &viewer, int dx, int dy, bool shift = false) {
    dragPointer(viewer.display, viewer.window, 1, 250, 250, 250 + dx, 250 + dy, shift);
}

TEST(WindowCamera, DragsAndTheWheelMoveTheCameraAndRPutsItBackPixelForPixel) {
    Viewer viewer({phongVert, phongFrag});
    startUnrotated(viewer);
    const Image home = stillPicture(viewer);
    const Box homeBox = litBox(home);
    // From the front the lid is not the base's mirror image.
    ASSERT_GT(mirrorMismatch(home), 0.15);
    const Gesture gestures[] = {
        {"left drag to the right: turned about the up axis",
         [](const Viewer &v) { leftDrag(v, 180, 0); },
         [](const Box &before, const Box &after, const Image &) {
             // Turned 90 degrees, the teapot is seen end on: much narrower, as tall.
             EXPECT_LT(width(after), width(before) - 60);
             EXPECT_NEAR(height(after), height(before), 12);
         }},
        {"left drag down: seen from above",
         [](const Viewer &v) { dragPointer(v.display, v.window, 1, 250, 100, 250, 280); },
         [](const Box &before, const Box &after, const Image &moved) {
             // Looking down from a degree short of straight above: spout to handle as wide,
             // and the two halves either side of them each other's mirror image.
             EXPECT_NEAR(width(after), width(before), 20);
             EXPECT_LT(mirrorMismatch(moved), 0.05);
         }},
        {"right drag up: nearer",
         [](const Viewer &v) { dragPointer(v.display, v.window, 3, 250, 250, 250, 200); },
         [](const Box &before, const Box &after, const Image &) {
             EXPECT_GT(width(after), width(before) * 1.25);
             EXPECT_NEAR(centreX(after), centreX(before), 8);
         }},
        {"right drag down: farther",
         [](const Viewer &v) { dragPointer(v.display, v.window, 3, 250, 250, 250, 300); },
         [](const Box &before, const Box &after, const Image &) {
             EXPECT_LT(width(after), width(before) * 0.8);
         }},
        {"the wheel away from the user: nearer",
         [](const Viewer &v) { turnWheel(v.display, v.window, 250, 250, 3); },
         [](const Box &before, const Box &after, const Image &) {
             EXPECT_GT(width(after), width(before) * 1.2);
         }},
        {"the wheel towards the user: farther",
         [](const Viewer &v) { turnWheel(v.display, v.window, 250, 250, -3); },
         [](const Box &before, const Box &after, const Image &) {
             EXPECT_LT(width(after), width(before) * 0.85);
         }},
        {"middle drag: the teapot follows the pointer",
         [](const Viewer &v) { dragPointer(v.display, v.window, 2, 250, 250, 310, 210); },
         [](const Box &before, const Box &after, const Image &) {
             EXPECT_NEAR(centreX(after) - centreX(before), 60, 6);
             EXPECT_NEAR(centreY(after) - centreY(before), -40, 6);
             // Seen a little from the side now, not larger or smaller.
             EXPECT_NEAR(width(after), width(before), 12);
         }},
        {"Shift with left drag: the teapot follows the pointer",
         [](const Viewer &v) { leftDrag(v, -50, 30, true); },
         [](const Box &before, const Box &after, const Image &) {
             EXPECT_NEAR(centreX(after) - centreX(before), -50, 6);
             EXPECT_NEAR(centreY(after) - centreY(before), 30, 6);
         }},
    };
    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        gesture.make(viewer);
        ASSERT_TRUE(pictureDiffersFrom(viewer, home)) << "the camera did not move";
        const Image moved = stillPicture(viewer);
        gesture.check(homeBox, litBox(moved), moved);
        viewer.type("r");
        EXPECT_TRUE(pictureIs(viewer, home)) << "r did not put the camera back";
    }
    // Two drags turn it as one of their sum does.
    leftDrag(viewer, 60, 20);
    leftDrag(viewer, 60, 20);
    const Image twice = stillPicture(viewer);
    viewer.type("r");
    ASSERT_TRUE(pictureIs(viewer, home));
    leftDrag(viewer, 120, 40);
    EXPECT_LE(differingBeyondRounding(stillPicture(viewer), twice), 20);
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
    EXPECT_EQ(viewer.standardOutput(), "");
}

// The turntable has no roll: however far it is dragged, up stays up on screen. A drag up and
// down beyond the poles stops a degree short of them rather than turning over.
TEST(WindowCamera, TheTurntableStopsShortOfThePolesAndNeverRolls) {
    const TempDir dir;
    // A column along y, lit from the front by its own colour: seen from above it is a square.
    const std::string column = dir.path + "/column.obj";
    writeFile(column, "v -0.2 -1 -0.2\nv 0.2 -1 -0.2\nv 0.2 1 -0.2\nv -0.2 1 -0.2\n"
                      "v -0.2 -1 0.2\nv 0.2 -1 0.2\nv 0.2 1 0.2\nv -0.2 1 0.2\n"
                      "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
                      "f 4 7 3\nf 4 8 7\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n");
    Viewer viewer({"--mesh", column, greenVert, greenFrag});
    startStill(viewer, 1000);
    const Image home = stillPicture(viewer);
    // Far past the top: 400 pixels are 200 degrees.
    dragPointer(viewer.display, viewer.window, 1, 250, 50, 250, 450);
    const Box top = litBox(stillPicture(viewer));
    // From a degree off the pole the column is seen end on: about as wide as tall.
    EXPECT_NEAR(width(top), height(top), 12);
    // Turning about the up axis from there spins the square about the centre; it never
    // leaves it (a camera that rolled over would swing it off).
    leftDrag(viewer, 150, 0);
    const Box turned = litBox(stillPicture(viewer));
    EXPECT_NEAR(centreX(turned), 250, 6);
    EXPECT_NEAR(centreY(turned), 250, 6);
    // Far past the bottom, then 89 degrees up from a degree short of it: level again, and the
    // column stands upright, as tall as at home.
    dragPointer(viewer.display, viewer.window, 1, 250, 450, 250, 50);
    leftDrag(viewer, 0, 178);
    const Box side = litBox(stillPicture(viewer));
    EXPECT_NEAR(height(side), height(litBox(home)), 10);
    EXPECT_GT(height(side), 3 * width(side));
}

// A GLSL 1.20 pair reading the built-in matrices and a #version 330 core pair fed @mvp and
// @normalmatrix draw the same picture after the same drags: the matrix sources follow the
// camera as the fixed-function matrices do.
TEST(WindowCamera, AClassicAndACorePairAgreeAfterADrag) {
    const std::vector<std::string> core = {"--attribute",
                                           "position=@position",
                                           "--attribute",
                                           "normal=@normal",
                                           "--attribute",
                                           "uv=@texcoord",
                                           "--attribute",
                                           "colour=@colour",
                                           "--uniform",
                                           "mvp=@mvp",
                                           "--uniform",
                                           "normalMatrix=@normalmatrix",
                                           fixturePath("mesh/core330.vert"),
                                           fixturePath("mesh/core330.frag")};
    const std::vector<std::string> classic = {fixturePath("mesh/builtins.vert"),
                                              fixturePath("mesh/vertex-data.frag")};
    Image pictures[2];
    Image unmoved[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "classic" : "core");
        Viewer viewer(i == 0 ? classic : core);
        startUnrotated(viewer);
        unmoved[i] = stillPicture(viewer);
        leftDrag(viewer, 70, -50);
        dragPointer(viewer.display, viewer.window, 2, 250, 250, 230, 270);
        turnWheel(viewer.display, viewer.window, 250, 250, 2);
        ASSERT_TRUE(pictureDiffersFrom(viewer, unmoved[i]));
        pictures[i] = stillPicture(viewer);
        EXPECT_EQ(viewer.standardError(), "");
    }
    EXPECT_GT(countLit(pictures[0]), 10000);
    EXPECT_GT(differingBeyondRounding(pictures[0], unmoved[0]), 5000);
    // The core pair's matrices are multiplied on the CPU, the built-ins' by the driver: a
    // rounding step may move an edge pixel.
    EXPECT_LE(differingBeyondRounding(pictures[0], pictures[1]), 50);
}

// The tutorial pair that lights in world space from @model, @view, @light and @camera draws its
// GLSL 1.20 twin's picture (which lights in eye space from the built-ins) through a camera the
// mouse moved: @view and @camera are the camera's.
TEST(WindowCamera, TheWorldSpaceSourcesFollowTheCameraTheMouseMoves) {
    const std::vector<std::string> world = {"--mesh",
                                            "cube",
                                            "--attribute",
                                            "aPos=@position",
                                            "--attribute",
                                            "aNormal=@normal",
                                            "--attribute",
                                            "aTexCoord=@texcoord",
                                            "--uniforms",
                                            examplePath("cube.uniforms"),
                                            examplePath("cube.vert"),
                                            examplePath("cube.frag")};
    const std::vector<std::string> twin = {"--mesh", "cube", fixturePath("cube-twin.vert"),
                                           fixturePath("cube-twin.frag")};
    Image pictures[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "world space" : "eye space");
        Viewer viewer(i == 0 ? world : twin);
        startUnrotated(viewer);
        const Image unmoved = stillPicture(viewer);
        // Half round and 40 degrees up, where the top face shows the light's highlight, which
        // the world-space pair works out from @camera; a little to the side and farther.
        dragPointer(viewer.display, viewer.window, 1, 60, 250, 420, 250);
        leftDrag(viewer, 0, 80);
        dragPointer(viewer.display, viewer.window, 2, 250, 250, 270, 240);
        turnWheel(viewer.display, viewer.window, 250, 250, -2);
        ASSERT_TRUE(pictureDiffersFrom(viewer, unmoved));
        pictures[i] = stillPicture(viewer);
        EXPECT_EQ(viewer.standardError(), "");
    }
    EXPECT_GT(countLit(pictures[0]), 5000);
    EXPECT_LE(differingBeyondRounding(pictures[0], pictures[1]), 60);
}

// A square pyramid standing on the xy plane with its apex up z, as a model for 3D printing is
// drawn (an ASCII STL file): its base a 1.6-unit square, its apex 2 units above.
std::string writePyramid(const std::string &dir) {
    std::string path = dir + "/pyramid.stl";
    const double base[4][3] = {{-0.8, -0.8, 0}, {0.8, -0.8, 0}, {0.8, 0.8, 0}, {-0.8, 0.8, 0}};
    const double apex[3] = {0, 0, 2};
    std::string text = "solid pyramid\n";
    auto facet = [&text](const double *a, const double *b, const double *c) {
        // The normal is left for the reader to work out, as many writers leave it.
        text += " facet normal 0 0 0\n  outer loop\n";
        for (const double *p : {a, b, c}) {
            text += "   vertex " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                    std::to_string(p[2]) + "\n";
        }
        text += "  endloop\n endfacet\n";
    };
    for (int i = 0; i < 4; ++i) {
        facet(base[i], base[(i + 1) % 4], apex);
    }
    facet(base[0], base[2], base[1]);
    facet(base[0], base[3], base[2]);
    writeFile(path, text + "endsolid pyramid\n");
    return path;
}

TEST(CameraOptions, CameraAndUpGiveTheExpectedSilhouettesInFiles) {
    const TempDir dir;
    const std::string pyramid = writePyramid(dir.path);
    auto render = [&](const std::vector<std::string> &options) {
        std::vector<std::string> args = {"--mesh", pyramid};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {greenVert, greenFrag});
        const Rendered rendered = renderFrame(args);
        EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
        EXPECT_EQ(rendered.err, "");
        return rendered.image;
    };
    // As it comes, seen from (0, 0, 5) down its axis: the square base, the apex towards us.
    const Image plain = render({});
    const Box plainBox = litBox(plain);
    EXPECT_NEAR(width(plainBox), height(plainBox), 3);
    // --up z: upright, the apex at the top.
    const Image upright = render({"--up", "z"});
    int top = 0;
    int bottom = 0;
    widthsAtTopAndBottom(upright, top, bottom);
    EXPECT_LT(top * 2, bottom) << "the apex is not up";
    EXPECT_GT(height(litBox(upright)), width(litBox(upright)));
    // --up -z: upside down.
    widthsAtTopAndBottom(render({"--up", "-z"}), top, bottom);
    EXPECT_GT(top, bottom * 2) << "the apex is not down";
    // --up x and -x turn it about the line of sight: the square base again.
    for (const char *axis : {"x", "-x"}) {
        SCOPED_TRACE(axis);
        const Image image = render({"--up", axis});
        const Box box = litBox(image);
        EXPECT_NEAR(width(box), width(plainBox), 3);
    }
    // The same view through --camera: from the model's front (-y) with z up, as a Z-up
    // program shows it, is the upright picture.
    const Image front = render({"--camera", "0,-5,0:0,0,0:0,0,1"});
    EXPECT_LE(differingBeyondRounding(front, upright), 30);
    // From above the apex with y up again, the base square; from the side along x.
    const Image side = render({"--camera", "5,0,0:0,0,0:0,0,1"});
    widthsAtTopAndBottom(side, top, bottom);
    EXPECT_LT(top * 2, bottom);
    // A field of view: 30 degrees against the fixed frustum's 67.4 makes the picture
    // tan(33.7) / tan(15) = 2.49 times larger.
    const Image narrow = render({"--camera", "0,0,5:0,0,0:0,1,0:30"});
    EXPECT_NEAR(double(width(litBox(narrow))) / width(plainBox), 2.49, 0.08);
    // From far away the frustum goes with the eye: small but drawn, not cut off by the far
    // plane of the fixed frustum.
    const Image far = render({"--camera", "0,0,60:0,0,0"});
    EXPECT_GT(countLit(far), 4);
    EXPECT_LT(width(litBox(far)), width(plainBox) / 6);
    EXPECT_NEAR(centreX(litBox(far)), 250, 2);
}

// In the files too: the world-space pair and its twin agree through --camera and --up.
TEST(CameraOptions, TheWorldSpaceSourcesFollowCameraAndUpInFiles) {
    const std::vector<std::string> view = {
        "--mesh", examplePath("vase.obj"), "--camera", "3,2,4:0,0.5,0", "--up", "z"};
    std::vector<std::string> world = view;
    world.insert(world.end(),
                 {"--attribute", "aPos=@position", "--attribute", "aNormal=@normal", "--attribute",
                  "aTexCoord=@texcoord", "--uniforms", examplePath("cube.uniforms"),
                  examplePath("cube.vert"), examplePath("cube.frag")});
    std::vector<std::string> twin = view;
    twin.insert(twin.end(), {fixturePath("cube-twin.vert"), fixturePath("cube-twin.frag")});
    const Rendered own = renderFrame(world, 40);
    const Rendered builtIn = renderFrame(twin, 40);
    ASSERT_EQ(own.exitCode, 0) << own.err;
    ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
    const Rendered plain =
        renderFrame({"--mesh", examplePath("vase.obj"), fixturePath("cube-twin.vert"),
                     fixturePath("cube-twin.frag")},
                    40);
    EXPECT_GT(differingBeyondRounding(builtIn.image, plain.image), 5000)
        << "the options changed nothing";
    EXPECT_LE(differingBeyondRounding(own.image, builtIn.image), 60);
}

// Bad values are said before any display is opened (the parser's cases are in
// camera_test.cpp).
TEST(CameraOptions, BadValuesAreSaidBeforeAnyWindow) {
    struct Case {
        std::vector<std::string> options;
        const char *message;
    };
    const Case cases[] = {
        {{"--camera", "0,5,0:0,0,0"},
         "bad value for --camera: '0,5,0:0,0,0': the up direction is along the line from the eye "
         "to the target"},
        {{"--up", "w"}, "bad value for --up: 'w' (x, y, z, -x, -y or -z)"},
        {{"--orbit", "--check"}, "--orbit goes with the window, not with --check"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {greenVert, greenFrag});
        Viewer viewer(args, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(10000), 2);
        EXPECT_EQ(viewer.standardError(), usageLine() + "shader-viewer: " + c.message + "\n");
    }
}

// c prints the camera as the option that gives it; rendered to a file, that option gives the
// window's picture.
TEST(WindowCamera, CPrintsTheCameraAsTheOptionThatRendersTheSameView) {
    Viewer viewer({"--up", "z", phongVert, phongFrag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) { return countLit(image) > 5000; }));
    viewer.type("c");
    // Frame 0 of the files has the teapot unrotated and the light at (0, 5, 2): the window
    // with the spin and the orbit stopped.
    viewer.type("o");
    viewer.type("l");
    const Image before = stillPicture(viewer);
    leftDrag(viewer, -60, 45);
    dragPointer(viewer.display, viewer.window, 3, 250, 250, 250, 270);
    ASSERT_TRUE(pictureDiffersFrom(viewer, before));
    const Image moved = stillPicture(viewer);
    viewer.type("c");
    ASSERT_TRUE(viewer.waitForPicture([&viewer](const Image &) {
        const std::string out = viewer.standardOutput();
        return std::count(out.begin(), out.end(), '\n') == 2;
    })) << viewer.standardOutput();
    const std::string out = viewer.standardOutput();
    const std::string first = out.substr(0, out.find('\n'));
    EXPECT_EQ(first, "--camera 0,0,5:0,0,0:0,1,0 --up z");
    std::string second = out.substr(first.size() + 1);
    second.pop_back();
    ASSERT_EQ(second.rfind("--camera ", 0), 0u) << second;
    ASSERT_NE(second.find(" --up z"), std::string::npos) << second;
    const std::string value = second.substr(9, second.find(' ', 9) - 9);
    const Rendered file = renderFrame({"--camera", value, "--up", "z", phongVert, phongFrag});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    EXPECT_LE(differingBeyondRounding(file.image, moved), 30);
}

// With @mouse the pointer is the shader's: a drag leaves the camera alone. --orbit gives it
// to the camera anyway, and the shader still reads it.
TEST(WindowCamera, ThePointerIsTheShadersWhenItReadsMouseUnlessOrbit) {
    const TempDir dir;
    const std::string frag = dir.path + "/mouse.frag";
    // Green, and never red: the pointer is never that far away. The uniform stays active.
    writeFile(frag, "#version 120\nuniform vec2 mouse;\nvoid main() {\n"
                    "    gl_FragColor = mouse.x > 1e9 ? vec4(1.0, 0.0, 0.0, 1.0) : "
                    "vec4(0.0, 1.0, 0.0, 1.0);\n}\n");
    {
        Viewer viewer({"--uniform", "mouse=@mouse", greenVert, frag});
        startStill(viewer);
        const Image home = stillPicture(viewer);
        leftDrag(viewer, 150, 60);
        turnWheel(viewer.display, viewer.window, 250, 250, 3);
        pause(500);
        EXPECT_TRUE(samePixels(viewer.grab(), home)) << "the camera moved";
    }
    {
        Viewer viewer({"--orbit", "--uniform", "mouse=@mouse", greenVert, frag});
        startStill(viewer);
        const Image home = stillPicture(viewer);
        leftDrag(viewer, 150, 60);
        EXPECT_TRUE(pictureDiffersFrom(viewer, home)) << "--orbit: the camera did not move";
        viewer.type("r");
        EXPECT_TRUE(pictureIs(viewer, home));
    }
    // A uniform that the compiler removed is read by no one: the pointer is the camera's.
    {
        Viewer viewer({"--uniform", "mouse=@mouse", greenVert, greenFrag});
        startStill(viewer);
        const Image home = stillPicture(viewer);
        leftDrag(viewer, 150, 0);
        EXPECT_TRUE(pictureDiffersFrom(viewer, home));
    }
}

// counter.frag shows time: 256 * red + blue.
int timeShown(const Image &image) {
    const Rgb c = image.at(250, 250);
    return 256 * c.r + c.b;
}

TEST(WindowClock, SpaceHoldsTimeAcrossFramesAndDotAdvancesItByOne) {
    Viewer viewer({greenVert, fixturePath("counter.frag")});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) { return timeShown(image) > 20; }));
    viewer.type("space");
    const Image held = stillPicture(viewer);
    const int time = timeShown(held);
    // Frames go on (the window answers keys and draws), the time does not.
    pause(400);
    EXPECT_EQ(timeShown(viewer.grab()), time);
    for (int step = 1; step <= 3; ++step) {
        viewer.type("period");
        EXPECT_TRUE(viewer.waitForPicture([&](const Image &image) {
            return timeShown(image) == time + step;
        })) << "after "
            << step << " steps: " << timeShown(viewer.grab());
        pause(200);
        EXPECT_EQ(timeShown(viewer.grab()), time + step);
    }
    // The document's keys keep their meaning while it stands still.
    viewer.type("f");
    EXPECT_TRUE(
        viewer.waitForPicture([](const Image &image) { return isReddish(image.at(250, 250)); }));
    viewer.type("s");
    EXPECT_TRUE(
        viewer.waitForPicture([&](const Image &image) { return timeShown(image) == time + 3; }));
    // Space again: it runs on from where it stood.
    viewer.type("space");
    EXPECT_TRUE(
        viewer.waitForPicture([&](const Image &image) { return timeShown(image) > time + 10; }));
    // '.' while it runs does nothing but leave it running.
    viewer.type("period");
    const int running = timeShown(viewer.grab());
    EXPECT_TRUE(
        viewer.waitForPicture([&](const Image &image) { return timeShown(image) > running + 10; }));
}

TEST(WindowClock, SecondsAndTheSpinStandStillWithTheClock) {
    const TempDir dir;
    const std::string frag = dir.path + "/seconds.frag";
    // Red: the fraction of a second, which changes every frame while the clock runs; green:
    // full; blue: the seconds since the frame before, a hundredth of a second full.
    writeFile(frag, "#version 120\nuniform float seconds;\nuniform float delta;\n"
                    "void main() {\n"
                    "    gl_FragColor = vec4(fract(seconds), 1.0, min(delta * 100.0, 1.0), 1.0);\n"
                    "}\n");
    Viewer viewer({"--uniform", "seconds=@seconds", "--uniform", "delta=@delta", greenVert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return countLit(image) > 5000 && image.at(250, 250).b > 0;
    })) << "the frames' time apart never showed";
    viewer.type("space");
    const Image held = stillPicture(viewer);
    pause(600);
    EXPECT_TRUE(samePixels(viewer.grab(), held)) << "@seconds or the spin went on";
    EXPECT_EQ(held.at(250, 250).b, 0) << "@delta is not 0 while the clock stands still";
    // A step is a sixtieth of a second: red up by 255 / 60, some 4 steps of 255.
    const int red = held.at(250, 250).r;
    viewer.type("period");
    ASSERT_TRUE(
        viewer.waitForPicture([&](const Image &image) { return !samePixels(image, held); }));
    const Image stepped = stillPicture(viewer);
    EXPECT_NEAR((stepped.at(250, 250).r - red + 256) % 256, 4.25, 1.5);
    EXPECT_EQ(stepped.at(250, 250).b, 0);
}

TEST(WindowSize, TheDrawingAndResolutionFollowAResizedWindow) {
    const TempDir dir;
    const std::string frag = dir.path + "/resolution.frag";
    // The drawing's size as colour: red a thousandth of the width, green of the height.
    writeFile(frag, "#version 120\nuniform vec2 resolution;\nvoid main() {\n"
                    "    gl_FragColor = vec4(resolution / 1000.0, 0.0, 1.0);\n}\n");
    Viewer viewer({"--mesh", "quad", "--uniform", "resolution=@resolution", greenVert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    auto filledWith = [](int w, int h) {
        return [w, h](const Image &image) {
            if (image.width != w || image.height != h) {
                return false;
            }
            // Every corner and the centre: the quad fills the resized drawing.
            const std::pair<int, int> points[] = {
                {0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
            return std::all_of(std::begin(points), std::end(points), [&](const auto &p) {
                const Rgb c = image.at(p.first, p.second);
                return std::abs(c.r - w * 255 / 1000) <= 2 && std::abs(c.g - h * 255 / 1000) <= 2;
            });
        };
    };
    EXPECT_TRUE(viewer.waitForPicture(filledWith(500, 500)));
    for (const auto &size : {std::pair<int, int>{800, 400}, {300, 600}, {500, 500}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        resizeWindow(viewer.display, viewer.window, size.first, size.second);
        EXPECT_TRUE(viewer.waitForPicture(filledWith(size.first, size.second)))
            << rgbText(viewer.grab().at(0, 0));
    }
}

// The plain run keeps the fixed frustum stretched over a window of any shape; with an option
// the frustum widens along the longer side, and the teapot keeps its proportions.
TEST(WindowSize, AWideWindowStretchesThePlainRunsTeapotAndNoOtherRunsTeapot) {
    struct Case {
        std::vector<std::string> options;
        double across;
        double down;
    };
    for (const Case &c : {Case{{}, 1.6, 0.8}, Case{{"--mesh", "teapot"}, 0.8, 0.8}}) {
        SCOPED_TRACE(c.options.empty() ? "plain" : "with an option");
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {phongVert, phongFrag});
        Viewer viewer(args);
        startUnrotated(viewer);
        const Box square = litBox(stillPicture(viewer));
        resizeWindow(viewer.display, viewer.window, 800, 400);
        ASSERT_TRUE(viewer.waitForPicture([](const Image &image) { return image.width == 800; }));
        const Box wide = litBox(stillPicture(viewer));
        // Over 800 x 400, about the centre.
        EXPECT_NEAR(width(wide), width(square) * c.across, 4);
        EXPECT_NEAR(height(wide), height(square) * c.down, 4);
        EXPECT_NEAR(centreX(wide), 400 + (centreX(square) - 250) * c.across, 3);
        EXPECT_NEAR(centreY(wide), 200 + (centreY(square) - 250) * c.down, 3);
    }
}

// The ways a failed build shows over the picture, and goes.
bool isBorderRed(Rgb c) {
    return c.r > 200 && c.g < 50 && c.b < 50;
}

TEST(WatchOverlay, ABrokenSaveShowsItsErrorsOverThePictureAndTheNextGoodSaveRemovesThem) {
    const TempDir dir;
    const std::string vert = dir.path + "/quad.vert";
    const std::string frag = dir.path + "/colour.frag";
    writeFile(vert, readWholeFile(greenVert));
    const std::string good =
        "#version 120\nvoid main() {\n    gl_FragColor = vec4(0.0, 0.8, 0.0, 1.0);\n}\n";
    // The line the error is on, with a tab, as it will show.
    const std::string broken =
        "#version 120\nvoid main() {\n\tgl_FragColor = vec4(0.0, 0.8, 0.0, 1.0) }\n";
    writeFile(frag, good);
    // The quad fills the window: the band shows the picture through it.
    Viewer viewer({"--watch", "--mesh", "quad", vert, frag});
    startStill(viewer);
    const Image clean = stillPicture(viewer);
    ASSERT_EQ(rgbText(clean.at(250, 250)), "0,204,0");
    EXPECT_FALSE(isBorderRed(clean.at(0, 250)));

    writeFile(frag, broken);
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return isBorderRed(image.at(0, 250));
    })) << viewer.standardError();
    const Image shown = stillPicture(viewer);
    // A thin red border all round.
    for (const auto &p : {std::pair<int, int>{0, 250}, {499, 250}, {250, 0}, {250, 499}, {1, 1}}) {
        EXPECT_TRUE(isBorderRed(shown.at(p.first, p.second))) << p.first << "," << p.second;
    }
    EXPECT_FALSE(isBorderRed(shown.at(3, 250)));
    // The band along the top: the green through it, darkened, and text lighter than it; below
    // it the picture as it was.
    int text = 0;
    for (int y = 4; y < 60; ++y) {
        for (int x = 4; x < 496; ++x) {
            const Rgb c = shown.at(x, y);
            text += c.r > 120 ? 1 : 0;
        }
    }
    EXPECT_GT(text, 200) << "no text in the band";
    const Rgb through = shown.at(495, 8);
    EXPECT_GT(through.g, 20);
    EXPECT_LT(through.g, clean.at(495, 8).g / 2);
    EXPECT_EQ(rgbText(shown.at(250, 450)), rgbText(clean.at(250, 450)));
    EXPECT_NE(viewer.standardError().find("colour.frag:3:"), std::string::npos);

    writeFile(frag, good);
    EXPECT_TRUE(pictureIs(viewer, clean, 10000)) << "the band did not go, pixel for pixel";
}

TEST(WatchOverlay, APairBrokenFromTheStartShowsItsErrorsAndTheCleanRunDrawsNoBand) {
    const TempDir dir;
    const std::string vert = dir.path + "/broken.vert";
    writeFile(vert, readWholeFile(fixturePath("broken.vert")));
    Viewer viewer({"--watch", vert, greenFrag});
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        return isBorderRed(image.at(0, 250)) && isReddish(image.at(250, 250));
    })) << "no band over the fixed-function teapot";
    writeFile(vert, readWholeFile(greenVert));
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        return !isBorderRed(image.at(0, 250)) && isGreenish(image.at(250, 250));
    }));
}

} // namespace
