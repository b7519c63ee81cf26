// The one road by which the viewer builds a shader program, and the steps its inputs hook in.
#include "viewer/program_builder.h"

#include <string>
#include <vector>

#include "viewer/scene_state.h"
#include "base/run.h"

namespace {

struct ProgramSteps {
    std::vector<ProgramStep> beforeLinkSteps;
    std::vector<ProgramStep> afterLinkSteps;
    std::vector<SourceStep> sourceSteps;
};

ProgramSteps &programSteps() {
    return runPart<ProgramSteps>();
}

GLuint compileText(GLenum type, const char *text) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint compileShader(GLenum type, const char *text, const char *path) {
    const GLuint shader = glCreateShader(type);
    // What the options put into a source (included files, --define's lines) goes in here, on
    // every road; without a step the text is passed as it is.
    std::string changed;
    if (!programSteps().sourceSteps.empty()) {
        changed = preparedSource(text, type, path);
        text = changed.c_str();
    }
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// A new program of the two shaders, its before-link steps run, linked.
GLuint linkShaders(GLuint vertexShader, GLuint fragmentShader) {
    const GLuint program = glCreateProgram();
    glAttachObjectARB(program, vertexShader);
    glAttachObjectARB(program, fragmentShader);
    for (const ProgramStep step : programSteps().beforeLinkSteps) {
        step(program);
    }
    glLinkProgram(program);
    return program;
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// The after-link steps on program, made current for them when it is not.
void runSteps(GLuint program, bool current) {
    // Uniforms are set on the current program; one adopted behind the fixed function (key f)
    // is made current for the steps only.
    GLint before = 0;
    if (!current) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &before);
        glUseProgram(program);
    }
    for (const ProgramStep step : programSteps().afterLinkSteps) {
        step(program);
    }
    if (!current) {
        glUseProgram(static_cast<GLuint>(before));
    }
}

} // namespace

void addBeforeLinkStep(ProgramStep step) {
    programSteps().beforeLinkSteps.push_back(step);
}

void addAfterLinkStep(ProgramStep step) {
    programSteps().afterLinkSteps.push_back(step);
}

void addSourceStep(SourceStep step) {
    programSteps().sourceSteps.push_back(step);
}

std::string preparedSource(const char *text, GLenum type, const char *path) {
    std::string prepared = text;
    for (const SourceStep step : programSteps().sourceSteps) {
        prepared = step(prepared, type, path);
    }
    return prepared;
}

GLuint compileAndLink(const char *vertexText, const char *fragmentText, const char *vertexPath,
                      const char *fragmentPath) {
    // Both shaders are compiled before the program exists, and attached through the
    // shader-object names, as the plain run has always done.
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexText, vertexPath);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentText, fragmentPath);
    return linkShaders(vertexShader, fragmentShader);
}

GLuint compileAndLinkFor(const std::function<std::string(const std::string &prepared)> &vertexFor,
                         const char *fragmentText, const char *fragmentPath) {
    const std::string fragment =
        programSteps().sourceSteps.empty()
            ? std::string(fragmentText)
            : preparedSource(fragmentText, GL_FRAGMENT_SHADER, fragmentPath);
    const std::string vertex = vertexFor(fragment);
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertex.c_str(), nullptr);
    const GLuint fragmentShader = compileText(GL_FRAGMENT_SHADER, fragment.c_str());
    return linkShaders(vertexShader, fragmentShader);
}

void adoptProgram(GLuint program, bool makeCurrent) {
    scene().shaderProgram = program;
    if (makeCurrent) {
        // Refused by GL when the link failed: frames are then drawn by the fixed function.
        glUseProgram(program);
    }
    scene().timeLoc = glGetUniformLocationARB(program, "time");
    // Without steps nothing more is asked of GL, so a plain run makes exactly the calls it
    // always has.
    if (programSteps().afterLinkSteps.empty() || !linked(program)) {
        return;
    }
    runSteps(program, makeCurrent);
}

void runAfterLinkSteps(GLuint program) {
    if (!programSteps().afterLinkSteps.empty() && linked(program)) {
        runSteps(program, false);
    }
}
