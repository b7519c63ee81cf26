// The one road for programs: the steps before and after the link, and adopting a program with
// or without making it current.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "fresh_run.h"
#include "gl_environment.h"
#include "program/program_builder.h"
#include "viewer/scene_state.h"

namespace {

const char *vertexText = "#version 120\n"
                         "attribute vec4 corner;\n"
                         "void main() { gl_Position = gl_Vertex + corner * 1e-6; }\n";
const char *fragmentText = "#version 120\n"
                           "uniform float shade;\n"
                           "void main() { gl_FragColor = vec4(shade); }\n";

// What each step saw when it ran.
GLint linkStatusBeforeLink = -1;
GLint currentDuringAfterLink = -1;

void bindCorner(GLuint program) {
    glGetProgramiv(program, GL_LINK_STATUS, &linkStatusBeforeLink);
    glBindAttribLocation(program, 5, "corner");
}

void setShade(GLuint program) {
    currentDuringAfterLink = currentProgram();
    glUniform1f(glGetUniformLocation(program, "shade"), 0.25f);
}

class ProgramBuilderTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSceneState();
        linkStatusBeforeLink = currentDuringAfterLink = -1;
    }
    void TearDown() override { resetSceneState(); }
    FreshRun fresh;
};

TEST_F(ProgramBuilderTest, StepsRunBeforeAndAfterTheLinkOnTheProgramBuilt) {
    addBeforeLinkStep(bindCorner);
    addAfterLinkStep(setShade);
    const GLuint program = compileAndLink(shaderTexts(vertexText, fragmentText));
    EXPECT_EQ(linkStatusBeforeLink, GL_FALSE) << "the before-link step ran after the link";
    EXPECT_EQ(glGetAttribLocation(program, "corner"), 5);
    EXPECT_EQ(currentDuringAfterLink, -1) << "an after-link step ran before adoption";

    adoptProgram(program, true);
    EXPECT_EQ(scene().shaderProgram, program);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(program));
    EXPECT_EQ(currentDuringAfterLink, static_cast<GLint>(program));
    GLfloat shade = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "shade"), &shade);
    EXPECT_FLOAT_EQ(shade, 0.25f);
}

TEST_F(ProgramBuilderTest, AProgramAdoptedBehindTheFixedFunctionStillGetsItsValues) {
    addAfterLinkStep(setShade);
    const GLuint program = compileAndLink(shaderTexts(vertexText, fragmentText));
    adoptProgram(program, false);
    EXPECT_EQ(currentProgram(), 0) << "adopting without making current changed the current one";
    EXPECT_EQ(currentDuringAfterLink, static_cast<GLint>(program));
    GLfloat shade = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "shade"), &shade);
    EXPECT_FLOAT_EQ(shade, 0.25f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProgramBuilderTest, AProgramThatDoesNotLinkRunsNoAfterLinkStep) {
    addAfterLinkStep(setShade);
    const GLuint program = compileAndLink(shaderTexts(vertexText, "#version 120\nvoid main() { oops }\n"));
    adoptProgram(program, true);
    EXPECT_EQ(currentDuringAfterLink, -1);
    EXPECT_EQ(scene().shaderProgram, program);
    EXPECT_EQ(scene().timeLoc, -1);
    while (glGetError() != GL_NO_ERROR) {
    }
}

} // namespace
