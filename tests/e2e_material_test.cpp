// @material on the real binary: a model's own diffuse texture (named by an OBJ's MTL, held by
// a glTF or a .glb) gives the picture its image gives through --texture; a model of two
// materials is drawn mesh by mesh, each with its own texture and colour; what a model lacks
// reads the formats' default with a --check note; an image it names that cannot be
// loaded is said; @material without a model is a usage error; under --watch its images reload.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "model_writers.h"
#include "png_file.h"
#include "texture_images.h"

namespace {

// The model's texture coordinates to the fragment shader.
const char vertexShader[] = "#version 120\n"
                            "varying vec2 st;\n"
                            "void main() {\n"
                            "    st = gl_MultiTexCoord0.st;\n"
                            "    gl_Position = ftransform();\n"
                            "}\n";

// Four quadrants, each its own colour, so that a picture turned or mirrored shows.
void writeQuadrants(const std::string &path, std::array<unsigned char, 3> tint) {
    std::vector<std::array<unsigned char, 3>> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int q = (y < 4 ? 0 : 2) + (x < 4 ? 0 : 1);
            pixels.push_back({static_cast<unsigned char>(tint[0] + 40 * q),
                              static_cast<unsigned char>(tint[1] + 20 * q), tint[2]});
        }
    }
    writeRgbPng(path, 8, 8, pixels);
}

class Materials : public testing::Test {
  protected:
    void SetUp() override {
        vert = dir.path + "/st.vert";
        writeFile(vert, vertexShader);
        frag = dir.path + "/albedo.frag";
        writeFile(frag, "#version 120\n"
                        "uniform sampler2D albedo;\n"
                        "varying vec2 st;\n"
                        "void main() { gl_FragColor = texture2D(albedo, st); }\n");
    }
    // Frame 0 of the pair with args, as pixels.
    Image frame(std::vector<std::string> args, const std::string &fragment = "") {
        const std::string picture = dir.path + "/frame.png";
        args.insert(args.end(), {"--frame", "0", "--output", picture, vert,
                                 fragment.empty() ? frag : fragment});
        const Outcome result = runBinary(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const PngFile shot = readPng(picture);
        EXPECT_TRUE(shot.complete);
        return shot.image;
    }
    TempDir dir;
    std::string vert;
    std::string frag;
};

bool samePicture(const Image &a, const Image &b, int &differing) {
    differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.at(x, y);
            const Rgb q = b.at(x, y);
            differing += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
        }
    }
    return differing == 0 && a.width == b.width && a.height == b.height;
}

// The square fills a good part of the window: the quadrants' colours all show.
bool showsQuadrants(const Image &image) {
    int coloured = 0;
    for (int y = 0; y < image.height; y += 10) {
        for (int x = 0; x < image.width; x += 10) {
            coloured += image.at(x, y).r > 50 ? 1 : 0;
        }
    }
    return coloured > 200;
}

TEST_F(Materials, AModelsDiffuseTextureGivesThePictureItsImageGivesByTexture) {
    writeQuadrants(dir.path + "/wood.png", {60, 100, 30});
    const std::vector<unsigned char> png = readBytes(dir.path + "/wood.png");
    writeFile(dir.path + "/square.mtl", "newmtl Wood\nKd 1 1 1\nmap_Kd wood.png\n");
    writeObjSquare(dir.path + "/square.obj", "square.mtl", {"Wood"});
    const Image reference = frame(
        {"--mesh", dir.path + "/square.obj", "--texture", "albedo=" + dir.path + "/wood.png"});
    ASSERT_TRUE(showsQuadrants(reference));
    // glTF: the image in a data URI, in the .glb's buffer, and beside the model by its URI.
    const std::string material =
        "{\"pbrMetallicRoughness\": {\"baseColorTexture\": {\"index\": 0}}}";
    writeBytes(dir.path + "/square.gltf",
               gltfSquare(material, "{\"source\": 0}",
                          "{\"uri\": \"data:image/png;base64," + base64(png) + "\"}", false,
                          false));
    writeBytes(dir.path + "/square.glb",
               gltfSquare(material, "{\"source\": 0}",
                          "{\"bufferView\": 2, \"mimeType\": \"image/png\"}", false, true, png));
    writeBytes(dir.path + "/beside.gltf",
               gltfSquare(material, "{\"source\": 0}", "{\"uri\": \"wood.png\"}", false, false));
    const struct {
        std::string model;
        std::string how;
    } models[] = {{dir.path + "/square.obj", "--uniform"},
                  {dir.path + "/square.obj", "--texture"},
                  {dir.path + "/square.gltf", "--uniform"},
                  {dir.path + "/square.glb", "--uniform"},
                  {dir.path + "/beside.gltf", "--texture"}};
    for (const auto &m : models) {
        SCOPED_TRACE(m.model + " " + m.how);
        const Image ours = frame({"--mesh", m.model, m.how, "albedo=@material diffuse"});
        int differing = 0;
        EXPECT_TRUE(samePicture(ours, reference, differing)) << differing << " pixels differ";
    }
}

// Two materials, each half of the square its own texture and colour factor: a vec3 given
// @material diffuse reads each part's Kd as that part is drawn.
TEST_F(Materials, AModelOfTwoMaterialsIsDrawnMeshByMeshEachWithItsOwn) {
    std::vector<std::array<unsigned char, 3>> red(16, {200, 0, 0});
    std::vector<std::array<unsigned char, 3>> green(16, {0, 200, 0});
    writeRgbPng(dir.path + "/red.png", 4, 4, red);
    writeRgbPng(dir.path + "/green.png", 4, 4, green);
    writeFile(dir.path + "/halves.mtl", "newmtl Left\nKd 1 0.5 0.5\nmap_Kd red.png\n"
                                        "newmtl Right\nKd 0.5 1 1\nmap_Kd green.png\n");
    writeObjSquare(dir.path + "/halves.obj", "halves.mtl", {"Left", "Right"});
    const std::string tinted = dir.path + "/tinted.frag";
    writeFile(tinted, "#version 120\n"
                      "uniform sampler2D albedo;\n"
                      "uniform vec3 Kd;\n"
                      "varying vec2 st;\n"
                      "void main() { gl_FragColor = texture2D(albedo, st) + vec4(0.0, 0.0, Kd.b * "
                      "0.5, 0.0); }\n");
    const Image image = frame({"--mesh", dir.path + "/halves.obj", "--uniform",
                               "albedo=@material diffuse", "--uniform", "Kd=@material diffuse"},
                              tinted);
    // Left of the middle red and Kd's blue of 0.5 (halved); right green and Kd's 1.
    const Rgb left = image.at(200, 250);
    const Rgb right = image.at(300, 250);
    EXPECT_NEAR(left.r, 200, 2);
    EXPECT_NEAR(left.g, 0, 2);
    EXPECT_NEAR(left.b, 64, 2);
    EXPECT_NEAR(right.r, 0, 2);
    EXPECT_NEAR(right.g, 200, 2);
    EXPECT_NEAR(right.b, 128, 2);
}

// What the model lacks reads the formats' default, noted under --check: white where the
// image multiplies a factor, a flat normal, black emission; a shape has no materials at all;
// an image named but missing is an error, and its sampler reads the default.
TEST_F(Materials, WhatAModelLacksReadsItsDefaultWithANoteAndAMissingImageIsSaid) {
    writeFile(dir.path + "/bare.mtl", "newmtl Bare\nKd 0.5 0.25 1\n");
    writeObjSquare(dir.path + "/bare.obj", "bare.mtl", {"Bare"});
    const std::string one = dir.path + "/one.frag";
    writeFile(one, "#version 120\n"
                   "uniform sampler2D map;\n"
                   "varying vec2 st;\n"
                   "void main() { gl_FragColor = texture2D(map, st); }\n");
    const struct {
        const char *kind;
        Rgb texel;
        const char *reads;
    } kinds[] = {{"diffuse", {255, 255, 255}, "white"},
                 {"normal", {128, 128, 255}, "a flat normal (0.5, 0.5, 1)"},
                 {"specular", {255, 255, 255}, "white"},
                 {"emissive", {0, 0, 0}, "black"},
                 {"occlusion", {255, 255, 255}, "white"},
                 {"roughness", {255, 255, 255}, "white"},
                 {"ambient", {255, 255, 255}, "white"},
                 {"shininess", {255, 255, 255}, "white"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.kind);
        const std::vector<std::string> args = {"--mesh", dir.path + "/bare.obj", "--uniform",
                                               std::string("map=@material ") + k.kind};
        const Rgb texel = frame(args, one).at(250, 250);
        EXPECT_EQ(texel.r, k.texel.r);
        EXPECT_EQ(texel.g, k.texel.g);
        EXPECT_EQ(texel.b, k.texel.b);
        std::vector<std::string> check = args;
        check.insert(check.end(), {"--check", vert, one});
        const Outcome noted = runBinary(check);
        EXPECT_EQ(noted.exitCode, 0);
        EXPECT_EQ(noted.err, std::string("shader-viewer: note: --uniform map=@material ") + k.kind +
                                 ": " + dir.path + "/bare.obj has no " + k.kind +
                                 " texture: 'map' reads " + k.reads + ", the default\n");
    }
    // The colour the material has is its factor; one it lacks reads the default, noted.
    const std::string factors = dir.path + "/factors.frag";
    writeFile(factors, "#version 120\n"
                       "uniform vec3 Kd;\n"
                       "uniform vec3 Ke;\n"
                       "void main() { gl_FragColor = vec4(Kd.rg, Ke.b + 0.5, 1.0); }\n");
    const std::vector<std::string> colours = {"--mesh",    dir.path + "/bare.obj",
                                              "--uniform", "Kd=@material diffuse",
                                              "--uniform", "Ke=@material emissive"};
    const Rgb factor = frame(colours, factors).at(250, 250);
    EXPECT_NEAR(factor.r, 128, 1);
    EXPECT_NEAR(factor.g, 64, 1);
    EXPECT_NEAR(factor.b, 128, 1) << "no Ke: black";
    // A shape: no materials.
    const Outcome shape = runBinary(
        {"--mesh", "sphere", "--uniform", "albedo=@material diffuse", "--check", vert, frag});
    EXPECT_EQ(shape.exitCode, 0);
    EXPECT_EQ(shape.err, "shader-viewer: note: --uniform albedo=@material diffuse: the model drawn "
                         "has no materials (a shape, or a model that did not load): 'albedo' reads "
                         "white, the default\n");
    // An image the model names that is not there.
    writeFile(dir.path + "/gone.mtl", "newmtl Wood\nmap_Kd nowhere.png\n");
    writeObjSquare(dir.path + "/gone.obj", "gone.mtl", {"Wood"});
    const Outcome missing = runBinary({"--mesh", dir.path + "/gone.obj", "--uniform",
                                       "albedo=@material diffuse", "--check", vert, frag});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              "shader-viewer: " + dir.path + "/nowhere.png: No such file or directory\n");
}

TEST_F(Materials, WithoutAModelItIsAUsageError) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--uniform", "albedo=@material diffuse"},
          std::vector<std::string>{"--texture", "albedo=@material diffuse"}}) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> all = args;
        all.insert(all.end(), {vert, frag});
        Viewer viewer(all, {"DISPLAY"});
        EXPECT_EQ(viewer.waitForExitCode(10000), 2);
        EXPECT_EQ(viewer.standardError(),
                  usageLine() + "shader-viewer: " + args[0] +
                      " albedo=@material diffuse: @material takes the model's own textures, and "
                      "no model is given (--mesh FILE)\n");
    }
    // A uniforms file is read once the display is open: its line is an input error.
    writeFile(dir.path + "/model.uniforms", "albedo = @material diffuse\n");
    const Outcome file =
        runBinary({"--uniforms", dir.path + "/model.uniforms", "--check", vert, frag});
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_NE(file.err.find(dir.path + "/model.uniforms:1: @material takes the model's own "
                                       "textures, and no model is given (--mesh FILE)"),
              std::string::npos)
        << file.err;
}

TEST_F(Materials, UnderWatchTheModelsImageReloadsWhenSaved) {
    std::vector<std::array<unsigned char, 3>> red(16, {200, 0, 0});
    writeRgbPng(dir.path + "/wood.png", 4, 4, red);
    writeFile(dir.path + "/square.mtl", "newmtl Wood\nmap_Kd wood.png\n");
    writeObjSquare(dir.path + "/square.obj", "square.mtl", {"Wood"});
    Viewer viewer({"--watch", "--mesh", dir.path + "/square.obj", "--uniform",
                   "albedo=@material diffuse", vert, frag});
    ASSERT_TRUE(viewer.waitForWindow());
    const auto centre = [](Rgb want) {
        return [want](const Image &image) {
            const Rgb c = image.at(250, 250);
            return std::abs(c.r - want.r) <= 2 && std::abs(c.g - want.g) <= 2 &&
                   std::abs(c.b - want.b) <= 2;
        };
    };
    EXPECT_TRUE(viewer.waitForPicture(centre({200, 0, 0})));
    std::vector<std::array<unsigned char, 3>> blue(16, {0, 0, 180});
    writeRgbPng(dir.path + "/new.png", 4, 4, blue);
    std::filesystem::rename(dir.path + "/new.png", dir.path + "/wood.png");
    EXPECT_TRUE(viewer.waitForPicture(centre({0, 0, 180})));
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(5000), 0);
    EXPECT_NE(viewer.standardError().find(dir.path + "/wood.png changed: ok"), std::string::npos)
        << viewer.standardError();
}

} // namespace
