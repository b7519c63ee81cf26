// The messages of a build outside --check: a failed build's compiler messages, and the
// viewer's own checks after each link and after the first frame drawn.
#include "modes/build_report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "base/run.h"
#include "inputs/input_report.h"
#include "inputs/uniform_inputs.h"
#include "modes/run_input.h"
#include "program/build_messages.h"
#include "program/stage_inputs.h"
#include "viewer/program_builder.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

namespace {

// The pair every build is checked for, named in the warning of a first frame that drew nothing.
struct CheckedPair {
    std::string vertexPath;
    std::string fragmentPath;
};

CheckedPair &checkedPair() {
    return runPart<CheckedPair>();
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

bool mentionsError(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("error") != std::string::npos;
}

void printLines(const BuildMessages &messages) {
    for (const std::string &line : messages.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

std::string heldText(GLuint shader) {
    return shader == 0
               ? std::string()
               : objectText(shader, GL_SHADER_SOURCE_LENGTH, glGetShaderiv, glGetShaderSource);
}

std::vector<UnwrittenInput> unwrittenOf(GLuint program, std::string &fragmentText) {
    GLuint shaders[2] = {0, 0};
    attachedShaders(program, shaders[0], shaders[1]);
    fragmentText = heldText(shaders[1]);
    return unwrittenInputs(heldText(shaders[0]), fragmentText);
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
    const CheckedPair &pair = checkedPair();
    inputWarning(pair.fragmentPath + ": fragment input" + (one ? " " : "s ") + names +
                 (one ? " is" : " are") + " written by nothing in " + pair.vertexPath + ", so " +
                 (one ? "it reads an undefined value" : "they read undefined values"));
}

void noteUnwrittenInputs(GLuint program, const char *vertexPath, const char *fragmentPath) {
    if (vertexPath == nullptr || !linked(program)) {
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
    const CheckedPair &pair = checkedPair();
    inputWarning(pair.vertexPath + " and " + pair.fragmentPath +
                 ": the first frame drew nothing of the model: every vertex is outside the clip "
                 "volume (gl_Position), every fragment discarded or every face culled" +
                 (depthMayFail ? std::string(", or every depth at the far plane (as "
                                             "gl_Position = p.xyww gives: --depth lequal draws it)")
                               : std::string()));
}

} // namespace

void reportStartUpBuild(const char *vertexPath, const char *fragmentPath, bool plain) {
    if (!scene().glslAvailable) {
        return;
    }
    const StartUpBuild &build = startUpBuild();
    // The plain run goes by the log it printed: a pair that links without remarks has none,
    // and one whose log names no error linked. Only a failed build asks GL for more.
    if (plain && !mentionsError(build.log)) {
        return;
    }
    if (!plain && linked(scene().shaderProgram)) {
        return;
    }
    GLuint shaders[2] = {0, 0};
    attachedShaders(scene().shaderProgram, shaders[0], shaders[1]);
    // The compilers' messages only: the link log is the "InfoLog:" block already printed.
    printLines(collectBuildMessages(vertexPath, build.read[0] ? shaders[0] : 0, fragmentPath,
                                    build.read[1] ? shaders[1] : 0, 0));
}

void reportFailedPass(GLuint program, const char *fragmentPath, bool read) {
    if (program == 0 || linked(program)) {
        return;
    }
    GLuint shaders[2] = {0, 0};
    attachedShaders(program, shaders[0], shaders[1]);
    printLines(collectBuildMessages(nullptr, 0, fragmentPath, read ? shaders[1] : 0, 0));
}

void checkEveryBuild(const char *vertexPath, const char *fragmentPath) {
    checkedPair() = {vertexPath, fragmentPath};
    addAfterLinkStep(warnUnwrittenInputs);
    addAfterLinkStep(countFirstFrame);
    addSamplesCounted(sayNothingDrawn);
}

void noteStageInputsInCheck() {
    addCheckNoteStep(noteUnwrittenInputs);
}

namespace {

// The viewer's own checks of every build: none in the plain run, whose output and calls stay as
// they were. Fragment-only mode's inputs are the mode's own.
void setUpBuildChecks(const Options &options) {
    if (options.check) {
        if (!options.fragmentOnly) {
            noteStageInputsInCheck();
        }
    } else if (!options.plainRun) {
        warnOfUnsetUniforms();
        if (!options.fragmentOnly && scene().glslAvailable) {
            checkEveryBuild(options.vertexPath, options.fragmentPath);
        }
    }
}

} // namespace

extern const Input buildChecksInput;
const Input buildChecksInput = {"build checks", nullptr, setUpBuildChecks, nullptr};
