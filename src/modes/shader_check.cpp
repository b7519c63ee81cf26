// --check: builds the pair once and reports the compiler's messages in editor form.
#include "modes/shader_check.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

#include "base/source_file.h"
#include "inputs/input_report.h"
#include "program/build_messages.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

int runCheck(const char *vertexPath, const char *fragmentPath) {
    // Each file is read once: a pipe or a FIFO (a generator's output, as process
    // substitution gives it) yields its text to the first read only, so the text read here
    // is the one built.
    bool readable[2] = {true, true};
    std::string texts[2];
    const char *paths[2] = {vertexPath, fragmentPath};
    for (int i = 0; i < 2; ++i) {
        std::string reason;
        readable[i] = readWholeSource(paths[i], texts[i], reason);
        if (!readable[i]) {
            std::fprintf(stderr, "shader-viewer: cannot read %s: %s\n", paths[i], reason.c_str());
        }
    }
    // Without GLSL there is nothing to build; checkGlslSupport has said why.
    if (!scene().glslAvailable) {
        return 1;
    }
    // initScene's steps, in its order, with these texts for its reads: the same GL calls as
    // start-up makes, and standard output gets the same "InfoLog:" block. A file that cannot
    // be read whole is built as an empty text, as the loader reads a file it cannot open; the
    // part before a read error, which the loader would build, is not.
    setFixedFunctionState();
    buildShaderProgram(texts[0].c_str(), texts[1].c_str(), vertexPath, fragmentPath);
    printProgramLog();
    // The per-shader logs come from the shaders attached to the program; these queries only
    // read what the build left behind (it never deletes or detaches its shaders).
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    attachedShaders(scene().shaderProgram, vertexShader, fragmentShader);
    const BuildMessages messages =
        collectBuildMessages(vertexPath, readable[0] ? vertexShader : 0, fragmentPath,
                             readable[1] ? fragmentShader : 0, scene().shaderProgram);
    for (const std::string &line : messages.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    addCheckNotes(scene().shaderProgram, vertexPath, fragmentPath);
    GLint linked = GL_FALSE;
    glGetProgramiv(scene().shaderProgram, GL_LINK_STATUS, &linked);
    // The inputs' errors (an image that cannot be loaded, a value that does not fit) fail the
    // check too; they were said as they were found.
    return linked == GL_TRUE && readable[0] && readable[1] && inputErrorCount() == 0 ? 0 : 1;
}
