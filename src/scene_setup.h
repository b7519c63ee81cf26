// One-time scene set-up: GLSL availability, fixed-function light and material, and the
// shader program built from the user's two source files.
#pragma once

#include <GL/glew.h>

// Decides from glewInit's result and the context whether the shader entry points can be
// used, sets glslAvailable, and when they cannot, says so on standard error.
bool checkGlslSupport(GLenum glewResult);

// Sets the light, material, clear colour and depth test, then (when GLSL is available)
// compiles, links and activates the program, finds "time" and prints the program's log.
void initScene(const char *vertexPath, const char *fragmentPath);
