// The viewer's own checks of a build, as start-up's entries: --check's notes on the stages'
// inputs, and outside --check after each link and after the first frame drawn.
#include <GL/glew.h>

#include <string>
#include <vector>

#include "base/run.h"
#include "inputs/input_report.h"
#include "inputs/uniform_inputs.h"
#include "modes/run_input.h"
#include "program/build_messages.h"
#include "program/stage_inputs.h"
#include "program/program_builder.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

namespace {

// The stages every build is checked for, named in the warnings.
struct CheckedStages {
    Stages stages;
};

const Stages &checkedStages() {
    return runPart<CheckedStages>().stages;
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

std::string heldText(GLuint shader) {
    return shader == 0
               ? std::string()
               : objectText(shader, GL_SHADER_SOURCE_LENGTH, glGetShaderiv, glGetShaderSource);
}

std::vector<UnwrittenInput> unwrittenOf(GLuint program, std::string &fragmentText) {
    const std::vector<HeldShader> held = attachedShaders(program);
    fragmentText = heldText(heldShader(held, GL_FRAGMENT_SHADER));
    return unwrittenInputs(heldText(heldShader(held, GL_VERTEX_SHADER)), fragmentText);
}

std::string pathOf(const Stages &stages, GLenum kind) {
    const char *path = stagePath(stages, kind);
    return path == nullptr ? std::string() : std::string(path);
}

std::string shown(const UnwrittenInput &input) {
    return "'" + input.name + "'" +
           (input.writer.empty() || input.writer == input.name ? ""
                                                               : " (from " + input.writer + ")");
}

void warnUnwrittenInputs(GLuint program) {
    std::string fragmentText;
    const std::vector<UnwrittenInput> unwritten = unwrittenOf(program, fragmentText);
    if (unwritten.empty()) {
        return;
    }
    std::string names;
    for (const UnwrittenInput &input : unwritten) {
        names += (names.empty() ? "" : ", ") + shown(input);
    }
    const bool one = unwritten.size() == 1;
    const Stages &stages = checkedStages();
    inputWarning(pathOf(stages, GL_FRAGMENT_SHADER) + ": fragment input" + (one ? " " : "s ") +
                 names + (one ? " is" : " are") + " written by nothing in " +
                 pathOf(stages, GL_VERTEX_SHADER) + ", so " +
                 (one ? "it reads an undefined value" : "they read undefined values"));
}

void noteUnwrittenInputs(GLuint program, const Stages &stages) {
    const char *vertexPath = stagePath(stages, GL_VERTEX_SHADER);
    const char *fragmentPath = stagePath(stages, GL_FRAGMENT_SHADER);
    if (vertexPath == nullptr || fragmentPath == nullptr || !linked(program)) {
        return;
    }
    std::string fragmentText;
    const std::vector<UnwrittenInput> unwritten = unwrittenOf(program, fragmentText);
    // Lines of the text GL holds are the file's own unless a source step added #line
    // directives (#include, --define): then the file alone is named.
    const bool ownLines = fragmentText.find("#line") == std::string::npos;
    for (const UnwrittenInput &input : unwritten) {
        const std::string message = "fragment input " + shown(input) +
                                    " is written by nothing in " + vertexPath +
                                    "; it reads an undefined value";
        if (input.line > 0 && ownLines) {
            inputNoteAt(fragmentPath, input.line, message);
        } else {
            inputNoteIn(fragmentPath, message);
        }
    }
}

void countFirstFrame(GLuint /*program*/) {
    countNextDraw();
}

void sayNothingDrawn(unsigned long samples) {
    if (samples > 0) {
        return;
    }
    // The far plane is a likely cause only under GL_LESS: a vertex shader that puts every
    // fragment there (gl_Position = p.xyww, as skyboxes do) fails it against the cleared
    // depth of 1, and passes lequal, always and no test at all.
    const bool depthMayFail = scene().depthTested && scene().depthFunction == GL_LESS;
    inputWarning(stageFiles(checkedStages()) +
                 ": the first frame drew nothing of the model: every vertex is outside the clip "
                 "volume (gl_Position), every fragment discarded or every face culled" +
                 (depthMayFail ? std::string(", or every depth at the far plane (as "
                                             "gl_Position = p.xyww gives: --depth lequal draws it)")
                               : std::string()));
}

// --check's notes on the stages of the user's files: fragment-only mode's inputs are the
// mode's own.
bool inCheckOfPair(const Options &options) {
    return options.check && !options.fragmentOnly;
}

// The viewer's own checks of every build, on screen and in frames: none in the plain run,
// whose output and calls stay as they were.
bool builtWithOptions(const Options &options) {
    return !options.check && !options.plainRun;
}

bool pairBuiltWithOptions(const Options &options) {
    return builtWithOptions(options) && !options.fragmentOnly && scene().glslAvailable;
}

void readCheckedStages(const Options &options) {
    runPart<CheckedStages>().stages = pairStages(options);
}

// After each link: one warning line for the fragment inputs no vertex output writes, then the
// query of the samples the build's first frame draws.
void checkBuild(GLuint program) {
    warnUnwrittenInputs(program);
    countFirstFrame(program);
}

} // namespace

extern const Input stageInputNotesInput;
const Input stageInputNotesInput = [] {
    Input input;
    input.name = "notes on the stages' inputs";
    input.wanted = inCheckOfPair;
    input.checkNote = noteUnwrittenInputs;
    return input;
}();

extern const Input unsetUniformsWarningInput;
const Input unsetUniformsWarningInput = [] {
    Input input;
    input.name = "unset uniforms' warning";
    input.wanted = builtWithOptions;
    input.afterLink = warnUnsetUniforms;
    return input;
}();

extern const Input buildChecksInput;
const Input buildChecksInput = [] {
    Input input;
    input.name = "build checks";
    input.wanted = pairBuiltWithOptions;
    input.setUp = readCheckedStages;
    input.afterLink = checkBuild;
    input.samplesCounted = sayNothingDrawn;
    return input;
}();
