// The messages of a build in editor form, the pieces --check and --watch share: the shaders'
// and the program's logs, and the notes the inputs add to a check.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "program/stages.h"

// Call before the GL context exists, for --check and --watch. Mesa keeps compiled shaders in
// a cache on disk and, when a source is found there, skips compiling it, leaving its log
// empty: the warnings of a pair that compiled once before would never be seen again. Turns
// that cache off for this process, unless the user has set it either way.
void turnShaderCacheOff();

struct BuildMessages {
    // Editor-form lines: each stage's compile log in the stages' order, then the program's
    // link log.
    std::vector<std::string> lines;
    // Error messages as the driver reported them: a link message counts once although it
    // names both files.
    int errors = 0;
};

// A text GL keeps for a shader or a program (a log, a source): its length asked with
// getLength(object, lengthName), its characters with getText; empty when there is none.
std::string objectText(GLuint object, GLenum lengthName,
                       void(GLAPIENTRY *getLength)(GLuint, GLenum, GLint *),
                       void(GLAPIENTRY *getText)(GLuint, GLsizei, GLsizei *, GLchar *));

// A shader attached to a program, and its kind.
struct HeldShader {
    GLenum kind;
    GLuint shader;
};
// The shaders attached to program, as GL holds them, each with its kind (one of each kind of
// stageKinds at most, as the viewer builds them).
std::vector<HeldShader> attachedShaders(GLuint program);
// The shader of kind among held; 0 when there is none.
GLuint heldShader(const std::vector<HeldShader> &held, GLenum kind);

// The messages of one build of stages into program, from the shaders attached to it. A stage
// whose file could not be read (readable false) contributes nothing (its log would only
// describe an empty source), nor does one of the viewer's own text (no path), whose log is not
// the user's; the link messages name the files of the others. A message in a file a shader
// includes names that file. linkLog false leaves the link log out: the compile logs alone.
BuildMessages collectBuildMessages(const Stages &stages, GLuint program, bool linkLog = true);

// A step of --check after the build: an input's notes on the linked program (a uniform given
// no value, a sampler given no image), printed on standard error in editor form.
// stages are what it was built from.
using CheckNoteStep = void (*)(GLuint program, const Stages &stages);
void addCheckNoteStep(CheckNoteStep step);
// Runs every check note step, in the order they were added.
void addCheckNotes(GLuint program, const Stages &stages);
