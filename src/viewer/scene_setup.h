// One-time scene set-up: GLSL availability, fixed-function light and material, and the
// shader program built from the user's two source files.
#pragma once

#include <GL/glew.h>

#include <string>

// Decides from glewInit's result and the context whether the shader entry points can be
// used, sets glslAvailable, and when they cannot, says so on standard error.
bool checkGlslSupport(GLenum glewResult);

// Sets the light, material, clear colour and depth test, then (when GLSL is available)
// reads both files, compiles, links and activates the program, finds "time" and prints the
// program's log: the three steps below, in that order.
void initScene(const char *vertexPath, const char *fragmentPath);

// Light 0, the red material, the black clear colour and the depth test.
void setFixedFunctionState();
// Compiles and links the two sources into shaderProgram, makes it current, finds "time" and
// runs the after-link steps (viewer/program_builder.h). The paths are the files the sources
// were read from, for the source steps (#include).
void buildShaderProgram(const char *vertexShaderCodeStr, const char *fragmentShaderCodeStr,
                        const char *vertexPath = nullptr, const char *fragmentPath = nullptr);
// Writes the program's information log, whole, to standard output when there is one; true
// when there was one, its text in text when given.
bool printProgramLog(std::string *text = nullptr);
// The same for another program (a pass's of fragment-only mode).
bool printInfoLog(GLuint program, std::string *text = nullptr);

// What initScene found, for the messages said after it without asking GL again: whether each
// file was read whole, and the program's log as printed (empty when there was none).
struct StartUpBuild {
    bool read[2] = {true, true};
    std::string log;
};
const StartUpBuild &startUpBuild();
