// The one road by which the viewer builds a shader program, and the steps its inputs hook in.
#include "viewer/program_builder.h"

#include <string>
#include <vector>

#include "viewer/scene_state.h"

namespace {

std::vector<ProgramStep> beforeLinkSteps;
std::vector<ProgramStep> afterLinkSteps;
SourceStep sourceStep = nullptr;

GLuint compileShader(GLenum type, const char *text) {
    const GLuint shader = glCreateShader(type);
    // What the options put into a source (--define's lines) goes in here, on every road;
    // without a step the text is passed as it is.
    std::string changed;
    if (sourceStep != nullptr) {
        changed = sourceStep(text);
        text = changed.c_str();
    }
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

void addBeforeLinkStep(ProgramStep step) {
    beforeLinkSteps.push_back(step);
}

void addAfterLinkStep(ProgramStep step) {
    afterLinkSteps.push_back(step);
}

void setSourceStep(SourceStep step) {
    sourceStep = step;
}

void clearProgramSteps() {
    beforeLinkSteps.clear();
    afterLinkSteps.clear();
    sourceStep = nullptr;
}

GLuint compileAndLink(const char *vertexText, const char *fragmentText) {
    // Both shaders are compiled before the program exists, and attached through the
    // shader-object names, as the plain run has always done.
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexText);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentText);
    const GLuint program = glCreateProgram();
    glAttachObjectARB(program, vertexShader);
    glAttachObjectARB(program, fragmentShader);
    for (const ProgramStep step : beforeLinkSteps) {
        step(program);
    }
    glLinkProgram(program);
    return program;
}

void adoptProgram(GLuint program, bool makeCurrent) {
    shaderProgram = program;
    if (makeCurrent) {
        // Refused by GL when the link failed: frames are then drawn by the fixed function.
        glUseProgram(program);
    }
    timeLoc = glGetUniformLocationARB(program, "time");
    // Without steps nothing more is asked of GL, so a plain run makes exactly the calls it
    // always has.
    if (afterLinkSteps.empty()) {
        return;
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        return;
    }
    // Uniforms are set on the current program; one adopted behind the fixed function (key f)
    // is made current for the steps only.
    GLint current = 0;
    if (!makeCurrent) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glUseProgram(program);
    }
    for (const ProgramStep step : afterLinkSteps) {
        step(program);
    }
    if (!makeCurrent) {
        glUseProgram(static_cast<GLuint>(current));
    }
}
