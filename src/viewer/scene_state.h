// The scene state shared by the GLUT callbacks: the only data that passes between them.
#pragma once

#include <GL/glew.h>

// The program built from the user's two shaders (0 until it exists).
inline GLuint shaderProgram = 0;
// Location of the uniform float "time" in shaderProgram (-1 when the program has none).
inline GLint timeLoc = 0;
// Frame counter: the value of "time", and read as degrees, the spin and orbit angle.
inline float frameTime = 0.0f;
inline bool rotateTeapot = true;
inline bool orbitLight = true;
// Whether the context offers the shader entry points we call. While false, every shader
// call is skipped and the scene is drawn by the fixed-function pipeline.
inline bool glslAvailable = false;
