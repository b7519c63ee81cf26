// The messages of a build in editor form, the pieces --check and --watch share: the shaders'
// and the program's logs, and the notes the inputs add to a check.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

// Call before the GL context exists, for --check and --watch. Mesa keeps compiled shaders in
// a cache on disk and, when a source is found there, skips compiling it, leaving its log
// empty: the warnings of a pair that compiled once before would never be seen again. Turns
// that cache off for this process, unless the user has set it either way.
void keepCompilerWarnings();

struct BuildMessages {
    // Editor-form lines, the vertex shader's compile log first, then the fragment shader's,
    // then the program's link log.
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

// The shaders attached to program, told apart by their type; 0 for a kind it has none of.
void attachedShaders(GLuint program, GLuint &vertexShader, GLuint &fragmentShader);

// The messages of one build. A shader of 0 contributes nothing (its file could not be read,
// so its log would only describe an empty source); a vertexPath of null is the viewer's own
// vertex shader (fragment-only mode), whose log is not the user's and whose link messages
// name the fragment file alone. A message in a file the shader includes names that file. A
// program of 0 leaves the link log out: the shaders' compile logs alone.
BuildMessages collectBuildMessages(const char *vertexPath, GLuint vertexShader,
                                   const char *fragmentPath, GLuint fragmentShader, GLuint program);

// A step of --check after the build: an input's notes on the linked program (a uniform given
// no value, a sampler given no image), printed on standard error in editor form.
using CheckNoteStep = void (*)(GLuint program, const char *vertexPath, const char *fragmentPath);
void addCheckNoteStep(CheckNoteStep step);
// Runs every check note step, in the order they were added.
void addCheckNotes(GLuint program, const char *vertexPath, const char *fragmentPath);
