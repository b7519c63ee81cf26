// Textures in a real GL context: units in the order given and samplers pointed at them after
// every link, the sampling state, mipmaps of sizes that are not powers of two, and 16-bit
// images kept at 16 bits.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "fresh_run.h"
#include "gl_environment.h"
#include "inputs/image_file.h"
#include "inputs/input_report.h"
#include "inputs/textures.h"
#include "process.h"
#include "program/program_builder.h"
#include "texture_fixture.h"
#include "texture_images.h"
#include "viewer/scene_state.h"

namespace {

// The fixed-function transform: these tests only link the program and query its uniforms, so the
// positions it gives do not matter.
const char *vertexText = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
// Declares the samplers as b, c, a, while giveThree() gives them as a, c, b, so units handed out
// by declaration order would fail the test. Each sampler adds to the colour: one left unused could
// be dropped at link and would have no location to query.
const char *fragmentText = "#version 120\n"
                           "uniform sampler2D b;\n"
                           "uniform samplerCube c;\n"
                           "uniform sampler2D a;\n"
                           "void main() {\n"
                           "    gl_FragColor = texture2D(a, vec2(0.5)) + texture2D(b, vec2(0.5))\n"
                           "                 + textureCube(c, vec3(1.0));\n"
                           "}\n";

class TextureTest : public TexturesInGl {
  protected:
    // a: 16-bit RGB, 16 x 16; b: 8-bit RGB, 12 x 10; c: a cube map of 8 x 8 faces.
    void giveThree() {
        // The low bytes matter: 0x64f0 cut to 8 bits and widened again comes back as 0x6464, and
        // 1, 2 and 3 come back as 0, so a loss of depth on the way shows.
        PngSpec wide;
        wide.bits = 16;
        wide.top = {0x64f0, 0x12f0, 0xffff};
        wide.bottom = {1, 2, 3};
        writePng(dir.path + "/a.png", wide);
        PngSpec odd;
        odd.width = 12;
        odd.height = 10;
        odd.top = {10, 20, 30};
        odd.bottom = {40, 50, 60};
        writePng(dir.path + "/b.png", odd);
        // The samples stay zero: the tests that use this cube map look at its unit, size and
        // sampling state, not its colours.
        PngSpec face;
        face.width = face.height = 8;
        for (const char *name : {"px", "nx", "py", "ny", "pz", "nz"}) {
            writePng(dir.path + "/c-" + name + ".png", face);
        }
        // Images and cube maps draw on one run of units, so this order puts a on 0, c on 1 and b
        // on 2. The tests rely on these numbers.
        addTexture("a", dir.path + "/a.png", "--texture");
        addCubeMap("c", dir.path + "/c-{}.png", "--cubemap");
        addTexture("b", dir.path + "/b.png", "--texture");
        setUpTextures();
    }
};

// The unit a sampler reads. For a name that is not an active uniform the location is -1, the query
// fails with a GL error and the result stays -1, which matches no unit.
GLint samplerUnit(GLuint program, const char *name) {
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
    return unit;
}

TEST_F(TextureTest, UnitsFollowTheOrderGivenAndEveryLinkPointsTheSamplersAtThem) {
    giveThree();
    EXPECT_EQ(inputErrorCount(), 0);
    const GLenum targets[3] = {GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_CUBE_MAP,
                               GL_TEXTURE_BINDING_2D};
    for (GLuint unit = 0; unit < 3; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(targets[unit], &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), textureObject(unit)) << "unit " << unit;
        // Rules out agreement by default: with nothing bound, the binding and textureObject()
        // could both be 0.
        EXPECT_NE(bound, 0);
    }
    // The context is shared between tests, so the active unit goes back to 0.
    glActiveTexture(GL_TEXTURE0);
    // Two links, as start-up and a --watch rebuild make: each gets the units.
    for (int link = 0; link < 2; ++link) {
        // A newly linked program has its samplers at unit 0, so the 1 and 2 expected below show
        // that adoptProgram() pointed them; a's 0 alone would not.
        const GLuint program = compileAndLink(shaderTexts(vertexText, fragmentText));
        adoptProgram(program, true);
        EXPECT_EQ(samplerUnit(program, "a"), 0);
        EXPECT_EQ(samplerUnit(program, "c"), 1);
        EXPECT_EQ(samplerUnit(program, "b"), 2);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureTest, TrilinearLinearRepeatForImagesClampToEdgeForCubeMapsWithTheirMipmaps) {
    giveThree();
    // What one unit should hold; level one is half of level 0 each way, so 16 x 16 gives 8 x 8.
    struct Case {
        GLuint unit;
        GLenum target;
        GLint wrap;
        GLint levelOneWidth;
        GLint levelOneHeight;
    };
    // 12 x 10 halves to 6 x 5: a size that is not a power of two has its levels too.
    for (const Case c : {Case{0, GL_TEXTURE_2D, GL_REPEAT, 8, 8},
                         Case{1, GL_TEXTURE_CUBE_MAP, GL_CLAMP_TO_EDGE, 4, 4},
                         Case{2, GL_TEXTURE_2D, GL_REPEAT, 6, 5}}) {
        SCOPED_TRACE(c.unit);
        glActiveTexture(GL_TEXTURE0 + c.unit);
        GLint value = 0;
        glGetTexParameteriv(c.target, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
        glGetTexParameteriv(c.target, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            glGetTexParameteriv(c.target, wrap, &value);
            EXPECT_EQ(value, c.wrap);
        }
        // Sampling state belongs to the whole cube map, but a level's size is asked of a single
        // face, so one face stands for the six. A level that was never made reports width 0 and
        // fails the check.
        const GLenum level =
            c.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_NEGATIVE_Z : GL_TEXTURE_2D;
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(level, 1, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(level, 1, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, c.levelOneWidth);
        EXPECT_EQ(height, c.levelOneHeight);
    }
    // The third wrap direction is checked only for c, on unit 1, as 2D lookups do not use it.
    GLint wrapR = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, &wrapR);
    EXPECT_EQ(wrapR, GL_CLAMP_TO_EDGE);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureTest, A16BitImageIsKeptAt16BitsTopRowLast) {
    giveThree();
    glActiveTexture(GL_TEXTURE0);
    GLint redBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &redBits);
    EXPECT_EQ(redBits, 16);
    std::vector<GLushort> texels(size_t{16} * 16 * 3);
    // A row here is 16 * 3 * 2 = 96 bytes, with no padding at either alignment. The value returns
    // to 4, GL's default, because it is context state that later tests share.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_SHORT, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL's first row is t = 0: the image's bottom row.
    EXPECT_EQ(texels[0], 1);
    EXPECT_EQ(texels[1], 2);
    EXPECT_EQ(texels[2], 3);
    // The first sample of GL's row 15, the last one, which holds the image's top row: 15 * 16 * 3
    // = 720.
    const size_t top = size_t{15} * 16 * 3;
    EXPECT_EQ(texels[top], 0x64f0);
    EXPECT_EQ(texels[top + 1], 0x12f0);
    EXPECT_EQ(texels[top + 2], 0xffff);
}

TEST_F(TextureTest, ACubeMapsFacesOfDifferentFormsShareTheFormatThatHoldsThemAll) {
    // A grey face and a grey-and-alpha one among colour faces: without one format for all six
    // the cube map would be incomplete and read black.
    const int forms[6] = {0, 4, 2, 2, 2, 2};
    // In the order of GL's face targets from GL_TEXTURE_CUBE_MAP_POSITIVE_X up, so that one index
    // serves the file, its form and its target.
    const char *const names[6] = {"px", "nx", "py", "ny", "pz", "nz"};
    for (int face = 0; face < 6; ++face) {
        PngSpec spec;
        spec.width = spec.height = 4;
        spec.colourType = forms[face];
        // Each form takes as many samples as it has channels: grey only 100, grey and alpha 100
        // with alpha 200, RGB the first three. Colour and alpha together therefore need all four
        // channels.
        spec.top = spec.bottom = {100, 200, 50, 255};
        writePng(dir.path + "/m-" + names[face] + ".png", spec);
    }
    addCubeMap("m", dir.path + "/m-{}.png", "--cubemap");
    setUpTextures();
    EXPECT_EQ(inputErrorCount(), 0);
    glActiveTexture(GL_TEXTURE0);
    for (GLenum face = 0; face < 6; ++face) {
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0,
                                 GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, GL_RGBA8) << names[face];
    }
    unsigned char texel[4] = {};
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(texel[0], 100);
    EXPECT_EQ(texel[1], 100) << "grey reads (g, g, g, 1)";
    EXPECT_EQ(texel[3], 255);
}

TEST_F(TextureTest, AnImageThatCannotBeLoadedIsOneErrorAndABlackTexel) {
    // Nothing writes this file, and the folder is the test's own, so the load is sure to fail.
    addTexture("a", dir.path + "/none.png", "--texture");
    setUpTextures();
    EXPECT_EQ(inputErrorCount(), 1);
    glActiveTexture(GL_TEXTURE0);
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 1);
    // Starts at 9 so that a read that writes nothing fails the checks below. The bytes add up as
    // int, so a sum of 0 means that red, green and blue are each 0.
    unsigned char texel[4] = {9, 9, 9, 9};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(texel[0] + texel[1] + texel[2], 0);
    EXPECT_EQ(texel[3], 255);
}

} // namespace
