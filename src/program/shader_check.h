// --check: builds the pair once and reports the compiler's messages in editor form. Also the
// pieces --watch shares with it: reading a source whole or saying why not, and collecting a
// build's messages.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

// Call before the GL context exists, for --check and --watch. Mesa keeps compiled shaders in
// a cache on disk and, when a source is found there, skips compiling it, leaving its log
// empty: the warnings of a pair that compiled once before would never be seen again. Turns
// that cache off for this process, unless the user has set it either way.
void keepCompilerWarnings();

// Reads path for --check and --watch: the whole text or nothing. Within the start-up loader's
// limits, and a last line without a line end gets one, as the loader gives it; but where the
// loader makes do with less (nothing for a file it cannot open, the complete lines before a
// read error), this says why: false with text empty and reason set (the C library's text, or
// the limit crossed). A text cut short by a read error is never built, nor taken for a change.
bool readWholeSource(const char *path, std::string &text, std::string &reason);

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
// so its log would only describe an empty source).
BuildMessages collectBuildMessages(const char *vertexPath, GLuint vertexShader,
                                   const char *fragmentPath, GLuint fragmentShader, GLuint program);

// Needs the window's GL context and GLEW. Reads each file once and builds the pair with
// initScene's steps, as start-up does (standard output gets the same "InfoLog:" block),
// prints the messages on standard error and returns the exit status: 0 when the program
// links, 1 when it does not or a file cannot be read.
int runCheck(const char *vertexPath, const char *fragmentPath);
