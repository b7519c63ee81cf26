// The one road by which the viewer builds a shader program, and the steps its inputs hook in.
#include "program/program_builder.h"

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

// A stage's text as the compiler gets it. What the options put into a source (included files,
// --define's lines) goes in here, on every road; without a step the text is passed as it is. The
// text goes in as a C string, as the compiler would read it: nothing after a NUL.
std::string preparedText(const char *text, GLenum type, const char *path) {
    return programSteps().sourceSteps.empty() ? std::string(text)
                                              : preparedSource(text, type, path);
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

GLuint compileAndLink(const Stages &stages) {
    // Every text is prepared first, those made from another's after the others; then every
    // shader is compiled before the program exists and attached through the shader-object
    // names, as the plain run has always done.
    std::vector<std::string> texts(stages.size());
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Stage &stage = stages[i];
        if (!stage.madeFrom) {
            texts[i] = preparedText(stage.text.c_str(), stage.kind,
                                    stage.viewersOwn ? nullptr : stage.path.c_str());
        }
    }
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Stage &stage = stages[i];
        if (stage.madeFrom) {
            std::string from;
            for (std::size_t j = 0; j < stages.size(); ++j) {
                if (stages[j].kind == stage.madeFromKind && !stages[j].madeFrom) {
                    from = texts[j];
                    break;
                }
            }
            texts[i] = preparedText(stage.madeFrom(from).c_str(), stage.kind, nullptr);
        }
    }
    std::vector<GLuint> shaders;
    shaders.reserve(stages.size());
    for (std::size_t i = 0; i < stages.size(); ++i) {
        shaders.push_back(compileText(stages[i].kind, texts[i].c_str()));
    }
    const GLuint program = glCreateProgram();
    for (const GLuint shader : shaders) {
        glAttachObjectARB(program, shader);
    }
    for (const ProgramStep step : programSteps().beforeLinkSteps) {
        step(program);
    }
    glLinkProgram(program);
    return program;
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
