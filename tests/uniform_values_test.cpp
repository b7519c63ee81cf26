// A linked program's active uniforms in a real GL context: values checked against each type
// and read back with glGetUniform, matrices column by column, array elements; and the matrix
// sources computed from the fixed-function state. The program is built from texts here, not
// by start-up (which reads files and feeds the options' values): the test checks the values'
// own layer against one program that declares every type.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fresh_run.h"
#include "gl_environment.h"
#include "inputs/uniform_sources.h"
#include "inputs/uniform_values.h"
#include "program/program_builder.h"

namespace {

// The tests send values to one linked program and ask GL what arrived. The fixture builds the
// program from the two texts below and lists its active uniforms; set() then takes a NAME=VALUES
// text through parsing, lookup by name, fitting to the type, and sending. The values are read back
// with glGetUniform, so a wrong conversion or upload shows even where set() returns true. The
// program must be current while values are sent, and the list belongs to this one link. The last
// test leaves the program aside and computes the matrix sources from the GL matrix stacks.
const char *vertexText = "#version 130\nvoid main() { gl_Position = gl_Vertex; }\n";
// Every uniform goes into the sum because a linker may drop one that does not affect the output,
// and it would then be missing from the active list. The arrays are used up to their last
// elements, w[3] and p[2], since GL may report a smaller size when the end is unused.
const char *fragmentText =
    "#version 130\n"
    "uniform float f; uniform vec3 v3; uniform int i; uniform ivec4 i4;\n"
    "uniform uint u; uniform uvec2 u2; uniform bool b; uniform bvec3 b3;\n"
    "uniform mat2 m2; uniform mat3 m3; uniform mat4 m4; uniform mat2x3 m23;\n"
    "uniform mat4x2 m42; uniform float w[4]; uniform vec2 p[3];\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    float s = f + v3.x + float(i + i4.x) + float(u + u2.x) + float(b) + float(b3.x)\n"
    "        + m2[0][0] + m3[0][0] + m4[0][0] + m23[0][0] + m42[0][0] + w[0] + w[1] + w[2]\n"
    "        + w[3] + p[0].x + p[1].x + p[2].y;\n"
    "    colour = vec4(s);\n"
    "}\n";

class UniformValuesTest : public testing::Test {
  protected:
    // A member, so it is constructed before SetUp runs and destroyed after TearDown.
    FreshRun fresh;
    void SetUp() override {
        resetSceneState();
        program = compileAndLink(shaderTexts(vertexText, fragmentText));
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // A failure here leaves SetUp at once and GoogleTest skips the test's body, but TearDown
        // still runs.
        ASSERT_EQ(linked, GL_TRUE);
        // sendUniformValue is given a location and no program, so the values go to the program in
        // use.
        glUseProgram(program);
        uniforms = activeUniforms(program);
    }
    void TearDown() override {
        // Released first: GL only marks a program for deletion while it is current.
        glUseProgram(0);
        glDeleteProgram(program);
        resetSceneState();
    }

    // Sets text (NAME=VALUES) as the viewer does; problem says why it did not fit.
    bool set(const std::string &text, std::string &problem) {
        UniformSetting setting;
        if (!parseUniformAssignment(text, setting, problem)) {
            return false;
        }
        const ActiveUniform *uniform = nullptr;
        int element = 0;
        // Splits a name such as w[3] into the uniform w and element 3; element is passed on so
        // that both the fitting and the location start there.
        if (findUniform(uniforms, setting.name, uniform, element) != UniformLookup::found) {
            problem = "not found";
            return false;
        }
        UniformValue value;
        // Checks the count and kind of the numbers before anything reaches GL; on failure problem
        // holds the reason and the uniform keeps its value.
        if (!fitNumbers(*uniform, element, setting, value, problem)) {
            return false;
        }
        // Filled in after the fitting, which does not see the program, and needed before the
        // sending.
        value.location = uniformLocation(program, *uniform, element);
        sendUniformValue(value);
        return true;
    }

    // Reads one uniform, or one element of an array, as floats; further elements need their own
    // call with an indexed name. The 16 places hold the largest type, a mat4, and the -1 filler
    // shows components GL did not write. count must be at most 16.
    std::vector<GLfloat> floats(const char *name, int count) const {
        std::vector<GLfloat> values(16, -1.0f);
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        values.resize(static_cast<size_t>(count));
        return values;
    }

    GLuint program = 0;
    std::vector<ActiveUniform> uniforms;
};

TEST_F(UniformValuesTest, GlListsEachUniformWithItsTypeAndArraySize) {
    std::vector<std::string> described;
    for (const ActiveUniform &uniform : uniforms) {
        // Gives texts such as 'w float[4]', so that name, type and array size are checked in one
        // comparison.
        described.push_back(uniform.name + " " + describeUniform(uniform));
    }
    for (const char *expected :
         {"f float", "v3 vec3", "i int", "i4 ivec4", "u uint", "u2 uvec2", "b bool", "b3 bvec3",
          "m2 mat2", "m3 mat3", "m4 mat4", "m23 mat2x3", "m42 mat4x2", "w float[4]", "p vec2[3]"}) {
        // Searched for and not compared by position, because GL promises no order for active
        // uniforms.
        EXPECT_NE(std::find(described.begin(), described.end(), expected), described.end())
            << expected;
    }
}

TEST_F(UniformValuesTest, EachFamilyReadsBackAsGiven) {
    std::string problem;
    ASSERT_TRUE(set("f=0.25", problem)) << problem;
    EXPECT_EQ(floats("f", 1), (std::vector<GLfloat>{0.25f}));
    ASSERT_TRUE(set("v3=1,-2,3.5", problem)) << problem;
    EXPECT_EQ(floats("v3", 3), (std::vector<GLfloat>{1.0f, -2.0f, 3.5f}));

    // The two ends of the int range. In C++ the lowest is written -2147483647 - 1, because
    // 2147483648 alone does not fit an int.
    ASSERT_TRUE(set("i4=1,-2,2147483647,-2147483648", problem)) << problem;
    GLint ints[4] = {0, 0, 0, 0};
    glGetUniformiv(program, glGetUniformLocation(program, "i4"), ints);
    EXPECT_EQ(std::vector<GLint>(ints, ints + 4),
              (std::vector<GLint>{1, -2, 2147483647, -2147483647 - 1}));

    // 4294967295 is above the greatest int, so it survives only if it is converted and sent as
    // unsigned.
    ASSERT_TRUE(set("u2=4294967295,7", problem)) << problem;
    GLuint uints[2] = {0, 0};
    glGetUniformuiv(program, glGetUniformLocation(program, "u2"), uints);
    EXPECT_EQ(uints[0], 4294967295u);
    EXPECT_EQ(uints[1], 7u);

    // Words and digits may be mixed for a bool; GL gives them back as 1 and 0.
    ASSERT_TRUE(set("b3=true,0,1", problem)) << problem;
    glGetUniformiv(program, glGetUniformLocation(program, "b3"), ints);
    EXPECT_EQ(std::vector<GLint>(ints, ints + 3), (std::vector<GLint>{1, 0, 1}));
}

TEST_F(UniformValuesTest, MatricesAreFilledColumnByColumn) {
    std::string problem;
    // GL returns a matrix column by column, as the numbers were given.
    ASSERT_TRUE(set("m23=1,2,3,4,5,6", problem)) << problem;
    // mat2x3 has two columns of three, 1 2 3 and 4 5 6. Sent as rows by mistake, it would read
    // back as 1 3 5 2 4 6, which a check of the count alone would miss.
    EXPECT_EQ(floats("m23", 6), (std::vector<GLfloat>{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(set("m42=1,2,3,4,5,6,7,8", problem)) << problem;
    EXPECT_EQ(floats("m42", 8), (std::vector<GLfloat>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(set("m3=1,2,3,4,5,6,7,8,9", problem)) << problem;
    EXPECT_EQ(floats("m3", 9), (std::vector<GLfloat>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The shader sees the first column as m3[0]: its [0][2] is the third number.
    std::vector<GLfloat> m3 = floats("m3", 9);
    EXPECT_EQ(m3[0 * 3 + 2], 3.0f);
}

TEST_F(UniformValuesTest, ArraysFillFromTheirFirstElementOrOneElement) {
    std::string problem;
    ASSERT_TRUE(set("w=1,2", problem)) << problem;
    ASSERT_TRUE(set("w[3]=9", problem)) << problem;
    EXPECT_EQ(floats("w[0]", 1)[0], 1.0f);
    EXPECT_EQ(floats("w[1]", 1)[0], 2.0f);
    // Neither assignment touched w[2], so it still has the 0 that linking gives every uniform
    // without an initialiser.
    EXPECT_EQ(floats("w[2]", 1)[0], 0.0f);
    EXPECT_EQ(floats("w[3]", 1)[0], 9.0f);
    // Four numbers make two vec2 values, so the assignment starts at p[1] and runs on into p[2].
    ASSERT_TRUE(set("p[1]=5,6,7,8", problem)) << problem;
    EXPECT_EQ(floats("p[1]", 2), (std::vector<GLfloat>{5, 6}));
    EXPECT_EQ(floats("p[2]", 2), (std::vector<GLfloat>{7, 8}));
}

TEST_F(UniformValuesTest, ValuesThatDoNotFitSayTheTypeAndWhatWasGiven) {
    // The limits are tried just outside: 2147483648 is one above the greatest int. For p[2] only
    // one of three elements is left, so at most 2 numbers fit, and the message says so.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"v3=1,2", "uniform 'v3' is a vec3 (3 numbers), given 2 numbers (1,2)"},
        {"i=1.5", "uniform 'i' is an int (whole numbers), given 1 number (1.5)"},
        {"i=2147483648", "uniform 'i' is an int (whole numbers), given 1 number (2147483648)"},
        {"u=-1", "uniform 'u' is a uint (whole numbers from 0 to 4294967295), given 1 number "
                 "(-1)"},
        {"b=2", "uniform 'b' is a bool (true, false, 1 or 0), given 1 number (2)"},
        {"f=true", "uniform 'f' is a float, given true or false"},
        {"m2=1,2,3", "uniform 'm2' is a mat2 (4 numbers), given 3 numbers (1,2,3)"},
        {"p[2]=1,2,3,4", "uniform 'p' is a vec2[3] (a multiple of 2, at most 2 from element 2), "
                         "given 4 numbers (1,2,3,4)"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        std::string problem;
        EXPECT_FALSE(set(text, problem));
        EXPECT_EQ(problem, expected);
    }
    const ActiveUniform *uniform = nullptr;
    int element = 0;
    // An index past an array's end is told apart from a name that is not there; w has 4 elements,
    // so 4 is the first index too many. An index on a plain float counts as absent.
    EXPECT_EQ(findUniform(uniforms, "w[4]", uniform, element), UniformLookup::pastEnd);
    EXPECT_EQ(findUniform(uniforms, "f[0]", uniform, element), UniformLookup::absent);
    EXPECT_EQ(findUniform(uniforms, "nothing", uniform, element), UniformLookup::absent);
}

TEST_F(UniformValuesTest, TheMatrixSourcesFollowTheFixedFunctionState) {
    glMatrixMode(GL_PROJECTION);
    // Both stacks are pushed here and popped below, so the test leaves the matrices as it found
    // them.
    glPushMatrix();
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.5, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -5.0f);
    // The calls multiply on the right, so a point is scaled first and then moved; the translation
    // stays -5 and is not multiplied by 4.
    glScalef(2.0f, 1.0f, 4.0f);
    GLfloat modelView[16];
    GLfloat projection[16];
    GLfloat mvp[16];
    GLfloat normal[16];
    // All four are computed before the pops, since they read the matrices that are current at the
    // call.
    computeLiveValue(LiveSource::modelView, GL_FLOAT_MAT4, modelView);
    computeLiveValue(LiveSource::projection, GL_FLOAT_MAT4, projection);
    computeLiveValue(LiveSource::mvp, GL_FLOAT_MAT4, mvp);
    computeLiveValue(LiveSource::normalMatrix, GL_FLOAT_MAT3, normal);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(modelView[0], 2.0f);
    EXPECT_EQ(modelView[14], -5.0f) << "the translation is the fourth column";
    // glFrustum puts 2 * near / (right - left) here: 2 * 1.5 / 2 = 1.5.
    EXPECT_FLOAT_EQ(projection[0], 1.5f);
    EXPECT_FLOAT_EQ(projection[11], -1.0f);
    // P * MV: column 3 is P applied to (0, 0, -5, 1).
    EXPECT_FLOAT_EQ(mvp[0], 3.0f);
    // The projection's last row turns z into -z, so z = -5 gives w = 5. Multiplied in the other
    // order, this element would be 0.
    EXPECT_FLOAT_EQ(mvp[15], 5.0f);
    EXPECT_FLOAT_EQ(mvp[11], -4.0f);
    // The inverse transpose of diag(2, 1, 4).
    const std::vector<GLfloat> expected = {0.5f, 0, 0, 0, 1, 0, 0, 0, 0.25f};
    // A mat3 is nine floats with no padding between columns, so only the first nine are compared.
    // The translation has no part in it.
    EXPECT_EQ(std::vector<GLfloat>(normal, normal + 9), expected);
    EXPECT_TRUE(liveSourceFits(LiveSource::resolution, GL_FLOAT_VEC3));
    EXPECT_FALSE(liveSourceFits(LiveSource::mouse, GL_FLOAT_VEC3));
}

} // namespace
