// One-time scene set-up: GLSL availability, fixed-function light and material, and the
// program's information log (the program itself is built by program/scene_program.h).
#pragma once

#include <GL/glew.h>

#include <string>

// Decides from glewInit's result and the context whether the shader entry points can be
// used, sets glslAvailable, and when they cannot, says so on standard error.
bool checkGlslSupport(GLenum glewResult);

// Light 0, the red material, the black clear colour and the depth test.
void setFixedFunctionState();
// Writes the program's information log, whole, to standard output when there is one; true
// when there was one, its text in text when given.
bool printProgramLog(std::string *text = nullptr);
// The same for another program (a pass's of fragment-only mode).
bool printInfoLog(GLuint program, std::string *text = nullptr);
