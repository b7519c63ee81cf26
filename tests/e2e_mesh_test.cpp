// --mesh and --attribute on the real binary: the same cube from every format, the shapes,
// computed normals, vertex colours, tangents, shaders' own attributes against their built-in
// twins, every kind of file that cannot be loaded, and a model reloaded under --watch.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"
#include "read_rights.h"
#include "teapot_pose.h"

namespace {

namespace fs = std::filesystem;

std::string meshFixture(const std::string &name) {
    return fixturePath("mesh/" + name);
}

const std::string phongVert = examplePath("phong.vert");
const std::string phongFrag = examplePath("phong.frag");

TEST(Mesh, TheSameCubeInEveryFormatGivesTheSamePicture) {
    const Rendered reference =
        renderFrame({"--mesh", meshFixture("cube.obj")}, phongVert, phongFrag, 30);
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    // Framed as the teapot is: the cube's corners on the teapot's bounding sphere, centred.
    const Box box = litBox(reference.image);
    EXPECT_NEAR((box.left + box.right) / 2.0, 250, 10);
    EXPECT_NEAR(height(box), 196, 8);
    for (const char *name :
         {"cube.ply", "cube-le.ply", "cube-be.ply", "cube.stl", "cube-binary.stl",
          "cube-embedded.gltf", "cube-external.gltf", "cube.glb"}) {
        SCOPED_TRACE(name);
        const Rendered other = renderFrame({"--mesh", meshFixture(name)}, phongVert, phongFrag, 30);
        ASSERT_EQ(other.exitCode, 0) << other.err;
        EXPECT_EQ(other.err, "");
        // Only the pixels along a face's diagonal may fall the other way.
        EXPECT_LE(differingBeyondRounding(reference.image, other.image), 200);
    }
}

TEST(Mesh, WithoutTheOptionOrWithTheTeapotTheTeapotIsUnchanged) {
    const Rendered plain = renderFrame({}, phongVert, phongFrag, 30);
    const Rendered teapot = renderFrame({"--mesh", "teapot"}, phongVert, phongFrag, 30);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(teapot.exitCode, 0) << teapot.err;
    EXPECT_TRUE(samePixels(plain.image, teapot.image));
}

// The projected radius of the teapot's bounding sphere (1.6702) seen from 5 units through
// glFrustum(-1, 1, -1, 1, 1.5, 20) on 500 pixels: 1.5 r / sqrt(25 - r^2) * 250.
const double sphereDiameter = 2 * 1.5 * 1.6702 / std::sqrt(25 - 1.6702 * 1.6702) * 250;

struct ShapeCase {
    const char *shape;
    void (*check)(const Image &image);
    // Curved towards the light: shaded from the highlight down, not one flat colour.
    bool curved;
};

void checkSphere(const Image &image) {
    const Box box = litBox(image);
    EXPECT_NEAR(width(box), sphereDiameter, 3);
    EXPECT_NEAR(height(box), sphereDiameter, 3);
    // A disc fills pi/4 of its box.
    EXPECT_NEAR(countLit(image) / double(width(box) * height(box)), 3.14159 / 4, 0.02);
}

void checkSquare(const Image &image, double side) {
    const Box box = litBox(image);
    EXPECT_NEAR(width(box), side, 3);
    EXPECT_NEAR(height(box), side, 3);
    EXPECT_NEAR(countLit(image), width(box) * height(box), width(box) * 2);
}

// The cube's front face at z = r / sqrt(3), half as wide: 1.5 h / (5 - h) * 250 each side.
void checkCube(const Image &image) {
    const double h = 1.6702 / std::sqrt(3.0);
    checkSquare(image, 2 * 1.5 * h / (5 - h) * 250);
}

void checkPlane(const Image &image) {
    const double h = 1.6702 / std::sqrt(2.0);
    checkSquare(image, 2 * 1.5 * h / 5 * 250);
}

void checkTorus(const Image &image) {
    EXPECT_TRUE(isBlack(image.at(250, 250))) << "the hole";
    EXPECT_FALSE(isBlack(image.at(250, 250 - 75))) << "the ring";
    // The ring's outer edge, a little wider for the tube's front being nearer the camera.
    EXPECT_NEAR(width(litBox(image)), 2 * 1.5 * 1.6702 / 5 * 250, 6);
}

TEST(Mesh, EveryShapeIsDrawnFramedAsTheTeapotAndLit) {
    const ShapeCase cases[] = {{"sphere", checkSphere, true},
                               {"cube", checkCube, false},
                               {"plane", checkPlane, false},
                               {"torus", checkTorus, true}};
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.shape);
        const Rendered rendered = renderFrame({"--mesh", c.shape}, phongVert, phongFrag);
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        c.check(rendered.image);
        EXPECT_TRUE(isReddish(rendered.image.at(250, c.check == checkTorus ? 175 : 250)));
        if (!c.curved) {
            continue;
        }
        int brightest = 0;
        int darkest = 255;
        for (const Rgb p : rendered.image.pixels) {
            if (!isBlack(p)) {
                brightest = std::max(brightest, int(p.r));
                darkest = std::min(darkest, int(p.r));
            }
        }
        EXPECT_GT(brightest - darkest, 60);
    }
}

TEST(Mesh, TheQuadFillsEveryPixelWithTheTextureCoordinatesAcrossIt) {
    struct Case {
        const char *vert;
        std::vector<std::string> options;
    };
    // The matrix sources are taken at the quad's draw, so they are its identity matrices too.
    const Case cases[] = {{"quad.vert", {}},
                          {"quad-ftransform.vert", {}},
                          {"quad-mvp.vert",
                           {"--attribute", "position=@position", "--attribute", "uv=@texcoord",
                            "--uniform", "mvp=@mvp"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vert);
        std::vector<std::string> options = {"--mesh", "quad", "--size", "320x200"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        for (const long frame : {0L, 77L}) {
            const Rendered rendered =
                renderFrame(options, meshFixture(c.vert), meshFixture("texcoord.frag"), frame);
            ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
            const Image &image = rendered.image;
            ASSERT_EQ(image.width, 320);
            int blue = 0;
            for (const Rgb p : image.pixels) {
                blue += p.b == 255;
            }
            EXPECT_EQ(blue, 320 * 200) << "every pixel, whatever the spin";
            // s from left to right, t from the bottom up, half a pixel in from each edge.
            EXPECT_LE(image.at(0, 199).r, 1);
            EXPECT_LE(image.at(0, 199).g, 1);
            EXPECT_GE(image.at(319, 0).r, 254);
            EXPECT_GE(image.at(319, 0).g, 254);
            EXPECT_NEAR(image.at(160, 100).r, 128, 1);
        }
    }
}

TEST(Mesh, AModelWithoutNormalsIsLitSmoothlyByComputedOnes) {
    const Rendered given = renderFrame({"--mesh", meshFixture("ball.obj")}, phongVert, phongFrag);
    const Rendered computed =
        renderFrame({"--mesh", meshFixture("ball-no-normals.obj")}, phongVert, phongFrag);
    ASSERT_EQ(given.exitCode, 0) << given.err;
    ASSERT_EQ(computed.exitCode, 0) << computed.err;
    long difference = 0;
    for (size_t i = 0; i < given.image.pixels.size(); ++i) {
        difference += std::abs(given.image.pixels[i].r - computed.image.pixels[i].r);
    }
    // Flat facets would differ from the ball's own normals by tens of levels at most pixels.
    EXPECT_LT(difference / double(countLit(given.image)), 2.0);
    EXPECT_GT(countLit(computed.image), 40000) << "lit, not black";
}

TEST(Mesh, VertexColoursReachGlColorAndAreWhiteWhereAModelHasNone) {
    const Rendered square = renderFrame({"--mesh", meshFixture("colours.ply")},
                                        meshFixture("builtins.vert"), meshFixture("colour.frag"));
    ASSERT_EQ(square.exitCode, 0) << square.err;
    const Box box = litBox(square.image);
    // Red, green, blue and white corners from the bottom left round (images run top down).
    const Rgb bottomLeft = square.image.at(box.left + 2, box.bottom - 2);
    const Rgb bottomRight = square.image.at(box.right - 2, box.bottom - 2);
    const Rgb topRight = square.image.at(box.right - 2, box.top + 2);
    const Rgb topLeft = square.image.at(box.left + 2, box.top + 2);
    EXPECT_TRUE(bottomLeft.r > 240 && bottomLeft.g < 15 && bottomLeft.b < 15);
    EXPECT_TRUE(bottomRight.g > 240 && bottomRight.r < 15 && bottomRight.b < 15);
    EXPECT_TRUE(topRight.b > 240 && topRight.r < 15 && topRight.g < 15);
    EXPECT_TRUE(topLeft.r > 240 && topLeft.g > 240 && topLeft.b > 240);

    const Rendered cube = renderFrame({"--mesh", meshFixture("cube.obj")},
                                      meshFixture("builtins.vert"), meshFixture("colour.frag"));
    ASSERT_EQ(cube.exitCode, 0) << cube.err;
    for (const Rgb p : cube.image.pixels) {
        if (!isBlack(p)) {
            ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255);
        }
    }
}

// A GLSL 1.20 pair declaring its own attributes draws what its twin, reading the built-ins,
// draws: on GLUT's teapot, on a file with and one without texture coordinates and colours,
// and on a shape.
// A pair that declares its own attributes, and a #version 330 core pair that has neither the
// built-in attributes nor the fixed-function matrices, fed through --attribute (and the
// matrix sources), draw their GLSL 1.20 twin's picture on the teapot and on models, spin
// included (frame 30).
TEST(Mesh, AttributesOfTheShadersOwnGiveThePictureOfTheBuiltInTwin) {
    const std::vector<std::string> attributes = {
        "--attribute", "position=@position", "--attribute", "normal=@normal",
        "--attribute", "uv=@texcoord",       "--attribute", "colour=@colour"};
    const std::vector<std::string> matrices = {"--uniform", "mvp=@mvp", "--uniform",
                                               "normalMatrix=@normalmatrix"};
    const std::vector<std::string> world = {"--uniform",  "model=@model", "--uniform",
                                            "view=@view", "--uniform",    "projection=@projection"};
    struct Twin {
        const char *vert;
        const char *frag;
        std::vector<std::string> uniforms;
        // Pixels that may differ (0: none at all): the core pair's matrices are multiplied on
        // the CPU and the built-ins' by the driver, so a rounding step may move an edge pixel.
        int differing;
    };
    // The core pair with its locations fixed by layout(location) draws as the one without, and
    // so does the pair that multiplies projection * view * model itself.
    for (const Twin &twin : {Twin{"attributes.vert", "vertex-data.frag", {}, 0},
                             Twin{"core330.vert", "core330.frag", matrices, 50},
                             Twin{"core330-layout.vert", "core330.frag", matrices, 50},
                             Twin{"core-world.vert", "core330.frag", world, 50}}) {
        for (const char *mesh : {"", "cube.obj", "colours.ply", "sphere", "torus"}) {
            SCOPED_TRACE(std::string(twin.vert) + " on " + (*mesh != '\0' ? mesh : "the teapot"));
            std::vector<std::string> options;
            if (*mesh != '\0') {
                options = {"--mesh", fs::exists(meshFixture(mesh)) ? meshFixture(mesh) : mesh};
            }
            const Rendered builtIn = renderFrame(options, meshFixture("builtins.vert"),
                                                 meshFixture("vertex-data.frag"), 30);
            options.insert(options.end(), attributes.begin(), attributes.end());
            options.insert(options.end(), twin.uniforms.begin(), twin.uniforms.end());
            const Rendered own =
                renderFrame(options, meshFixture(twin.vert), meshFixture(twin.frag), 30);
            ASSERT_EQ(builtIn.exitCode, 0) << builtIn.err;
            ASSERT_EQ(own.exitCode, 0) << own.err;
            EXPECT_EQ(own.err, "");
            EXPECT_GT(countLit(own.image), 10000);
            if (twin.differing == 0) {
                EXPECT_TRUE(samePixels(builtIn.image, own.image));
            } else {
                EXPECT_LE(differingBeyondRounding(builtIn.image, own.image), twin.differing);
            }
        }
    }
}

// A vec4 tangent's w is the handedness of the texture coordinates: -1 on a model whose texture
// is mirrored, so that cross(normal, tangent.xyz) * w is the bitangent there too; where the
// file has its own tangent frames (glTF's TANGENT, here w = -1 on unmirrored coordinates),
// theirs.
TEST(Mesh, TheTangentsWIsTheHandednessOfTheTextureCoordinates) {
    struct Case {
        std::string mesh;
        int red;
    };
    for (const Case &c : {Case{"plane", 255}, Case{meshFixture("mirrored-quad.obj"), 0},
                          Case{meshFixture("left-handed-quad.gltf"), 0}}) {
        SCOPED_TRACE(c.mesh);
        const Rendered rendered =
            renderFrame({"--attribute", "tangent=@tangent", "--attribute", "bitangent=@bitangent",
                         "--mesh", c.mesh},
                        meshFixture("handedness.vert"), meshFixture("handedness.frag"));
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        const Rgb centre = rendered.image.at(250, 250);
        EXPECT_NEAR(centre.r, c.red, 1);
        EXPECT_NEAR(centre.g, 255, 1) << "the rebuilt bitangent is the model's";
    }
}

TEST(Mesh, TangentsAndBitangentsReachTheirAttributes) {
    const std::vector<std::string> frame = {"--attribute", "tangent=@tangent", "--attribute",
                                            "bitangent=@bitangent"};
    // The plane, unrotated: s grows along +x, t along +y.
    struct Case {
        const char *frag;
        Rgb expected;
    };
    for (const Case c :
         {Case{"tangent.frag", {255, 128, 128}}, Case{"bitangent.frag", {128, 255, 128}}}) {
        SCOPED_TRACE(c.frag);
        std::vector<std::string> options = frame;
        options.insert(options.end(), {"--mesh", "plane"});
        const Rendered plane =
            renderFrame(options, meshFixture("tangents.vert"), meshFixture(c.frag));
        ASSERT_EQ(plane.exitCode, 0) << plane.err;
        const Rgb centre = plane.image.at(250, 250);
        EXPECT_NEAR(centre.r, c.expected.r, 1);
        EXPECT_NEAR(centre.g, c.expected.g, 1);
        EXPECT_NEAR(centre.b, c.expected.b, 1);
    }
    // On the teapot (drawn from buffers of GLUT's own vertices) and the sphere: unit tangents
    // perpendicular to the normal, all but everywhere (the teapot's lid and the poles, where
    // the texture coordinates meet in a point, have no one direction).
    for (const char *mesh : {"teapot", "sphere"}) {
        SCOPED_TRACE(mesh);
        std::vector<std::string> options = frame;
        options.insert(options.end(), {"--mesh", mesh});
        const Rendered rendered = renderFrame(options, meshFixture("tangents.vert"),
                                              meshFixture("tangent-frame.frag"), 40);
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        int sound = 0;
        int lit = 0;
        for (const Rgb p : rendered.image.pixels) {
            if (!isBlack(p, 2)) {
                ++lit;
                // Interpolated between corners, the frame shortens and leans a little.
                sound += std::abs(p.r - 128) <= 6 && p.g <= 10 && p.b <= 10;
            }
        }
        EXPECT_GT(lit, 10000);
        EXPECT_GT(sound, lit * 0.97);
    }
    // GLUT's teapot from the buffers is the teapot GLUT draws.
    const Rendered glut =
        renderFrame({}, meshFixture("builtins.vert"), meshFixture("vertex-data.frag"), 30);
    const Rendered buffers =
        renderFrame(frame, meshFixture("builtins.vert"), meshFixture("vertex-data.frag"), 30);
    ASSERT_EQ(buffers.exitCode, 0) << buffers.err;
    EXPECT_TRUE(samePixels(glut.image, buffers.image));
}

struct ErrorCase {
    const char *name;
    // Makes the file in dir; returns the --mesh value.
    std::string (*make)(const std::string &dir);
    const char *reason;
};

std::string makeFile(const std::string &dir, const char *name, const std::string &bytes) {
    writeFile(dir + "/" + name, bytes);
    return dir + "/" + name;
}

const ErrorCase errorCases[] = {
    {"Missing", [](const std::string &dir) { return dir + "/missing.obj"; },
     "No such file or directory"},
    {"NeitherFileNorShape", [](const std::string &) { return std::string("spehre"); },
     "No such file or directory, and not a shape (teapot, sphere, cube, torus, plane, quad)"},
    {"Empty", [](const std::string &dir) { return makeFile(dir, "empty.stl", ""); }, "empty file"},
    {"UnknownFormat",
     [](const std::string &dir) { return makeFile(dir, "model.blend", "BLENDER"); },
     "unknown model format '.blend': reads OBJ (.obj), PLY (.ply), STL (.stl) and glTF 2.0 "
     "(.gltf, .glb)"},
    {"Corrupt", [](const std::string &dir) { return makeFile(dir, "broken.gltf", "{\"asset\": "); },
     "corrupt glTF file"},
    {"BeyondALimit",
     [](const std::string &dir) {
         return makeFile(dir, "billions.ply",
                         "ply\nformat binary_big_endian 1.0\nelement vertex 3000000000\n"
                         "property float x\nproperty float y\nproperty float z\nend_header\n");
     },
     "the file claims 3000000000 vertices, more than the limit of 16777216"},
    {"NotARegularFile", [](const std::string &dir) { return dir; }, "not a regular file"},
};

class MeshErrors : public testing::TestWithParam<ErrorCase> {};

void PrintTo(const ErrorCase &c, std::ostream *out) {
    *out << c.name;
}

// One line naming the file and what is wrong with it; --check fails (status 1).
TEST_P(MeshErrors, OneLineAndCheckFails) {
    const TempDir dir;
    const std::string mesh = GetParam().make(dir.path);
    Viewer viewer({"--check", "--mesh", mesh, phongVert, phongFrag});
    EXPECT_EQ(viewer.waitForExitCode(30000), 1);
    const std::string err = viewer.standardError();
    const std::string expected = "shader-viewer: " + mesh + ": " + GetParam().reason;
    EXPECT_EQ(err.rfind(expected, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MeshErrors, testing::ValuesIn(errorCases),
                         [](const testing::TestParamInfo<ErrorCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(Mesh, AFileThatCannotBeReadIsNamedWithTheReason) {
    const bool asRoot = geteuid() == 0;
    if (asRoot && testingWindowsBuild()) {
        GTEST_SKIP() << "running as root: wine's server reads the file whatever its mode";
    }
    if (asRoot && !mayGiveUpReadOverrides()) {
        GTEST_SKIP() << "running as root without CAP_SETPCAP: the viewer cannot be started "
                        "without root's right to read any file";
    }
    const TempDir dir;
    const std::string mesh = dir.path + "/secret.obj";
    fs::copy_file(meshFixture("cube.obj"), mesh);
    chmod(mesh.c_str(), 0);
    Viewer viewer({"--check", "--mesh", mesh, phongVert, phongFrag}, {}, viewerArgv0(), SV_BINARY,
                  asRoot ? giveUpReadOverrides : std::function<void()>());
    EXPECT_EQ(viewer.waitForExitCode(30000), 1);
    EXPECT_EQ(viewer.standardError(), "shader-viewer: " + mesh + ": Permission denied\n");
}

TEST(Mesh, AFileThatCannotBeLoadedWritesNoFrame) {
    const TempDir dir;
    const std::string output = dir.path + "/frame-%02d.png";
    Viewer viewer({"--frames", "0:3", "--output", output, "--mesh", dir.path + "/missing.ply",
                   phongVert, phongFrag});
    EXPECT_EQ(viewer.waitForExitCode(30000), 1);
    EXPECT_EQ(viewer.standardError(), "shader-viewer: " + dir.path +
                                          "/missing.ply: No such file or directory\n"
                                          "shader-viewer: 1 input error; no files written\n");
    EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{});
}

bool centreIsReddish(const Image &image) {
    return isReddish(image.at(250, 250));
}

// On screen the teapot stands in, and the viewer runs on.
TEST(Mesh, OnScreenAFileThatCannotBeLoadedLeavesTheTeapot) {
    const TempDir dir;
    const std::string mesh = makeFile(dir.path, "broken.stl", "solid x\nfacet normal\n");
    Viewer viewer({"--mesh", mesh, phongVert, phongFrag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsReddish));
    viewer.type("o");
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return isUnrotatedTeapot(litBox(image));
    })) << "the teapot";
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_EQ(viewer.standardError().rfind("shader-viewer: " + mesh + ": corrupt STL file", 0), 0u)
        << viewer.standardError();
}

// The fixed-function pipeline (key f) draws the model with the material, not its colours:
// GL_COLOR_MATERIAL is off.
TEST(Mesh, TheFixedFunctionKeyDrawsTheModelWithTheRedMaterial) {
    Viewer viewer({"--mesh", meshFixture("colours.ply"), meshFixture("builtins.vert"),
                   meshFixture("colour.frag")});
    ASSERT_TRUE(viewer.waitForWindow());
    viewer.type("o");
    const auto greenCorner = [](const Image &image) {
        const Box box = litBox(image);
        return box.right > 0 && isGreenish(image.at(box.right - 3, box.bottom - 3));
    };
    ASSERT_TRUE(viewer.waitForPicture(greenCorner));
    viewer.type("f");
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        const Box box = litBox(image);
        return box.right > 0 && isReddish(image.at(box.right - 3, box.bottom - 3)) &&
               isReddish(image.at(box.left + 3, box.top + 3));
    }));
    viewer.type("s");
    EXPECT_TRUE(viewer.waitForPicture(greenCorner));
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::string> statusLines(const Viewer &viewer, const std::string &path) {
    std::vector<std::string> lines;
    const std::string err = viewer.standardError();
    const std::string prefix = "shader-viewer: " + path + " changed: ";
    for (size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at + 1)) {
        lines.push_back(err.substr(at + prefix.size(), err.find('\n', at) - at - prefix.size()));
    }
    return lines;
}

bool waitForStatusLines(const Viewer &viewer, const std::string &path, size_t count) {
    for (int waited = 0; waited < 10000; waited += 20) {
        if (statusLines(viewer, path).size() >= count) {
            return true;
        }
        pause(20);
    }
    return false;
}

void replaceFile(const std::string &path, const std::string &from) {
    const std::string temporary = path + ".new";
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, path);
}

// Under --watch a saved model is on screen on the next frame; a broken one keeps the last.
TEST(Mesh, UnderWatchASavedModelIsReloadedAndABrokenOneKeepsTheLastGood) {
    const TempDir dir;
    const std::string model = dir.path + "/model.obj";
    fs::copy_file(meshFixture("cube.obj"), model);
    Viewer viewer({"--watch", "--mesh", model, phongVert, phongFrag});
    ASSERT_TRUE(viewer.waitForWindow());
    viewer.type("o");
    const auto widthIs = [](double expected) {
        return [expected](const Image &image) {
            return std::abs(width(litBox(image)) - expected) <= 3;
        };
    };
    const double cubeWidth =
        2 * 1.5 * (1.6702 / std::sqrt(3.0)) / (5 - 1.6702 / std::sqrt(3.0)) * 250;
    ASSERT_TRUE(viewer.waitForPicture(widthIs(cubeWidth))) << "the cube, face on";

    replaceFile(model, meshFixture("ball.obj"));
    ASSERT_TRUE(waitForStatusLines(viewer, model, 1)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer, model)[0].rfind("ok (load ", 0), 0u) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture(widthIs(sphereDiameter))) << "the ball";

    writeFile(model + ".new", "# only a line\nv 0 0 0\nv 1 0 0\nl 1 2\n");
    fs::rename(model + ".new", model);
    ASSERT_TRUE(waitForStatusLines(viewer, model, 2)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer, model)[1].rfind(
                  "no triangles in the model, the last good model stays (load ", 0),
              0u)
        << viewer.standardError();
    pause(200);
    EXPECT_TRUE(widthIs(sphereDiameter)(viewer.grab())) << "the ball stays";

    // A touch reloads too (the status is what is watched), and gives the same model.
    replaceFile(model, meshFixture("cube.obj"));
    ASSERT_TRUE(waitForStatusLines(viewer, model, 3)) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture(widthIs(cubeWidth)));
    pause(300);
    EXPECT_EQ(statusLines(viewer, model).size(), 3u)
        << "one reload a save: " << viewer.standardError();
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
}

// A rebuild binds the attributes too: without the binding the linker places them where it
// likes, and the model is drawn from nothing.
TEST(Mesh, UnderWatchARebuiltProgramKeepsItsAttributes) {
    const TempDir dir;
    const std::string vert = dir.path + "/own.vert";
    const std::string frag = dir.path + "/own.frag";
    fs::copy_file(meshFixture("attributes.vert"), vert);
    fs::copy_file(meshFixture("vertex-data.frag"), frag);
    Viewer viewer({"--watch", "--mesh", "cube", "--attribute", "position=@position", "--attribute",
                   "normal=@normal", "--attribute", "uv=@texcoord", "--attribute", "colour=@colour",
                   vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    viewer.type("o");
    const auto cubeShown = [](const Image &image) { return countLit(image) > 20000; };
    ASSERT_TRUE(viewer.waitForPicture(cubeShown));
    pause(100);
    const Image before = viewer.grab();
    std::string text = readWholeFile(vert);
    text += "// saved again\n";
    writeFile(vert + ".new", text);
    fs::rename(vert + ".new", vert);
    ASSERT_TRUE(waitForStatusLines(viewer, vert, 1)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer, vert)[0].rfind("ok (build ", 0), 0u) << viewer.standardError();
    pause(300);
    EXPECT_TRUE(samePixels(viewer.grab(), before)) << "every attribute fed as before";
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
}

// A name the linked program has no active attribute of (a slip, or one the compiler removed)
// is a warning in every mode, as for uniforms: otherwise the model is drawn from nothing and
// nothing says why.
TEST(Mesh, AnAttributeTheProgramLacksIsAWarning) {
    const std::string warning =
        "shader-viewer: warning: --attribute postion=@position: the program has no active "
        "attribute 'postion'";
    for (const bool check : {true, false}) {
        SCOPED_TRACE(check ? "--check" : "--frame");
        const TempDir dir;
        std::vector<std::string> args = {
            "--attribute", "postion=@position", "--attribute", "normal=@normal", "--mesh", "cube"};
        if (check) {
            args.insert(args.begin(), "--check");
        } else {
            args.insert(args.end(), {"--frame", "0", "--output", dir.path + "/frame.png"});
        }
        args.insert(args.end(), {meshFixture("attributes.vert"), meshFixture("vertex-data.frag")});
        Viewer viewer(args);
        EXPECT_EQ(viewer.waitForExitCode(30000), 0) << viewer.standardError();
        const std::string err = viewer.standardError();
        EXPECT_NE(err.find(warning), std::string::npos) << err;
        EXPECT_EQ(err.find("'normal'"), std::string::npos) << "the program has that one: " << err;
    }
}

// What cannot be fed as asked is said once, in the form of its mode: two sources where the
// program puts one location (an error), an active attribute given no source (a note at its
// declaration under --check, one warning line otherwise), a name the compiler removed (a
// note, no warning), a name declared nowhere (a warning with the name likely meant).
TEST(Mesh, EachAttributeThatCannotBeFedAsAskedIsSaidOnce) {
    const std::string halfFed = meshFixture("half-fed.vert");
    const std::string clash = meshFixture("location-clash.vert");
    struct Case {
        const char *what;
        std::string vert;
        std::vector<std::string> attributes;
        int status;
        std::string checkErr;
        // Standard error of --frame, the link log's lines left out.
        std::string frameErr;
    };
    const std::string unfedWarning =
        "shader-viewer: warning: attributes 'normal', 'uv' are given no source; they read 0,0,0,1 "
        "(--attribute NAME=SOURCE feeds one)\n";
    const std::string clashError =
        "shader-viewer: --attribute normal=@normal and --attribute uv=@texcoord: the program puts "
        "both at location 2, which takes one source\n";
    const std::vector<Case> cases = {
        {"two sources at one location",
         clash,
         {"position=@position", "normal=@normal", "uv=@texcoord"},
         1,
         clashError,
         clashError + "shader-viewer: 1 input error; no files written\n"},
        {"active attributes given no source",
         halfFed,
         {"position=@position"},
         0,
         halfFed + ":4: note: attribute 'normal' is given no source; it reads 0,0,0,1\n" + halfFed +
             ":5: note: attribute 'uv' is given no source; it reads 0,0,0,1\n",
         unfedWarning},
        {"a name the compiler removed",
         halfFed,
         {"position=@position", "normal=@normal", "uv=@texcoord", "colour=@colour"},
         0,
         halfFed + ":6: note: attribute 'colour' is unused and the compiler removed it: "
                   "--attribute colour=@colour feeds nothing\n",
         ""},
        {"a name declared nowhere",
         halfFed,
         {"position=@position", "normals=@normal", "uv=@texcoord"},
         0,
         "shader-viewer: warning: --attribute normals=@normal: the program has no active "
         "attribute 'normals' (no shader declares it); did you mean 'normal'?\n" +
             halfFed + ":4: note: attribute 'normal' is given no source; it reads 0,0,0,1\n",
         "shader-viewer: warning: --attribute normals=@normal: the program has no active "
         "attribute 'normals' (no shader declares it); did you mean 'normal'?\n"
         "shader-viewer: warning: attribute 'normal' is given no source; it reads 0,0,0,1 "
         "(--attribute NAME=SOURCE feeds one)\n"},
    };
    const auto withoutLog = [](const std::string &err) {
        std::string kept;
        size_t at = 0;
        while (at < err.size()) {
            const size_t end = err.find('\n', at);
            const std::string line = err.substr(at, end - at + 1);
            if (line.rfind("shader-viewer: ", 0) == 0 ||
                line.find(": note: ") != std::string::npos) {
                kept += line;
            }
            at = end == std::string::npos ? err.size() : end + 1;
        }
        return kept;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options;
        for (const std::string &attribute : c.attributes) {
            options.insert(options.end(), {"--attribute", attribute});
        }
        std::vector<std::string> check = options;
        check.insert(check.begin(), "--check");
        check.insert(check.end(), {c.vert, meshFixture("normal-colour.frag")});
        Viewer checked(check);
        EXPECT_EQ(checked.waitForExitCode(30000), c.status);
        EXPECT_EQ(withoutLog(checked.standardError()), c.checkErr);
        const Rendered frame = renderFrame(options, c.vert, meshFixture("normal-colour.frag"));
        EXPECT_EQ(frame.exitCode, c.status);
        EXPECT_EQ(withoutLog(frame.err), c.frameErr);
    }
}

// --own-coordinates draws the file's positions as they are: the cube at (10, 20, 30) is seen
// where a camera looking at that point sees it; framed, it is at the origin, out of that view.
TEST(Mesh, OwnCoordinatesKeepTheModelsPositions) {
    const std::vector<std::string> view = {"--mesh", meshFixture("cube.obj"), "--camera",
                                           "10,20,60:10,20,30:0,1,0:10"};
    struct Case {
        bool own;
        int grey;
    };
    for (const Case c : {Case{true, 128}, Case{false, 0}}) {
        SCOPED_TRACE(c.own);
        std::vector<std::string> options = view;
        if (c.own) {
            options.push_back("--own-coordinates");
        }
        const Rendered rendered = renderFrame(options, meshFixture("position-colour.vert"),
                                              meshFixture("position-colour.frag"));
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        const Rgb centre = rendered.image.at(250, 250);
        EXPECT_NEAR(centre.r, c.grey, 1);
        EXPECT_NEAR(centre.g, c.grey, 1);
        EXPECT_NEAR(centre.b, c.grey, 1);
    }
}

// A picture that is not square is not stretched: the sphere is round in a 400 x 200 picture,
// at the fixed field of view and at --camera's, wide or tall, through @projection too; the
// quad still fills it.
TEST(Mesh, ASphereIsRoundInAPictureOfAnyShapeAndTheQuadFillsIt) {
    const std::string builtIn = fixturePath("green.vert");
    const std::string uniform = meshFixture("projection-uniform.vert");
    const struct {
        std::vector<std::string> options;
        std::string vert;
        int width, height;
    } cases[] = {
        {{"--size", "400x200"}, builtIn, 400, 200},
        {{"--size", "400x200", "--camera", "0,0,5:0,0,0:0,1,0:40"}, builtIn, 400, 200},
        {{"--size", "200x400"}, builtIn, 200, 400},
        {{"--size", "400x200", "--uniform", "projection=@projection"}, uniform, 400, 200},
    };
    for (const auto &c : cases) {
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--mesh", "sphere"});
        SCOPED_TRACE(options[1] + (options.size() > 4 ? " " + options[3] : ""));
        const Rendered rendered = renderFrame(options, c.vert, fixturePath("green.frag"));
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
        ASSERT_EQ(rendered.image.width, c.width);
        const Box box = litBox(rendered.image);
        EXPECT_GT(width(box), 50);
        EXPECT_NEAR(width(box), height(box), 2);
        EXPECT_NEAR((box.left + box.right + 1) / 2.0, c.width / 2.0, 2.0);
        EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, c.height / 2.0, 2.0);
    }
    const Rendered quad =
        renderFrame({"--size", "400x200", "--mesh", "quad"}, meshFixture("quad-ftransform.vert"),
                    fixturePath("green.frag"));
    ASSERT_EQ(quad.exitCode, 0) << quad.err;
    const Box filled = litBox(quad.image);
    EXPECT_EQ(filled.left, 0);
    EXPECT_EQ(filled.top, 0);
    EXPECT_EQ(filled.right, 399);
    EXPECT_EQ(filled.bottom, 199);
}

TEST(Mesh, BadOptionsAreUsageErrorsWithoutADisplay) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--attribute", "position", "a.vert", "a.frag"},
          std::vector<std::string>{"--attribute", "p=@place", "a.vert", "a.frag"},
          std::vector<std::string>{"--mesh=", "a.vert", "a.frag"},
          std::vector<std::string>{"--own-coordinates", "a.vert", "a.frag"}}) {
        Viewer viewer(args, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(10000), 2);
        EXPECT_EQ(viewer.standardError().rfind(usageLine(), 0), 0u) << viewer.standardError();
    }
}

} // namespace
