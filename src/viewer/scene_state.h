// The plain viewer's scene state, which its GLUT callbacks share, and the hooks by which
// options add to a frame. The options keep state of their own in their own files (--watch
// its files and the f key's effect, frames to files their encoders).
#pragma once

#include <GL/glew.h>

#include "viewer/up_axis.h"

// The program built from the user's two shaders (0 until it exists).
inline GLuint shaderProgram = 0;
// Location of the uniform float "time" in shaderProgram, set whenever a program is adopted:
// -1 when the program has none (not declared, or removed as unused), and sending to -1 does
// nothing. It starts at 0, as the scene always has: the program is built before the first
// frame, and without GLSL nothing is ever sent.
inline GLint timeLoc = 0;
// Frame counter: the value of "time", and read as degrees, the spin and orbit angle.
inline float frameTime = 0.0f;
inline bool rotateTeapot = true;
inline bool orbitLight = true;
// The model's axis that is drawn upright (--up): the model is turned to bring it onto y
// before the spin, so that it spins about it. y, the teapot's own, turns nothing.
inline UpAxis modelUp = UpAxis::y;
// Whether the context offers the shader entry points we call. While false, every shader
// call is skipped and the scene is drawn by the fixed-function pipeline.
inline bool glslAvailable = false;
// Whether the context is GLUT's window's. Frames drawn without a display have none: GLUT then
// draws its teapot only through the fixed-function arrays, never into generic attributes.
inline bool contextHasGlutWindow = true;

// What options add to a frame; both null in a plain run, which then draws exactly as it
// always has. beforeDraw runs once the model-view matrix is final (camera, light, spin), so
// values taken from the fixed-function state follow the spin and the orbit; drawModel draws
// in the teapot's place.
inline void (*beforeDraw)() = nullptr;
inline void (*drawModel)() = nullptr;
// Runs first in every frame, before the clear: fragment-only mode draws its buffers' passes
// here, into pictures of their own, and leaves the framebuffer, the viewport and the current
// program as it found them. Null in every other run.
inline void (*beforeScene)() = nullptr;
// Runs after each frame shown in the window (swapped): @keyboard forgets the presses that
// frame showed. Null in every other run.
inline void (*afterFrame)() = nullptr;

// --depth: the depth test's function, and whether there is a depth test at all. GL_LESS and
// on, as the scene has always drawn, leave the fixed-function state's calls as they were.
inline GLenum depthFunction = GL_LESS;
inline bool depthTested = true;
// --light: light 0 held at this position in eye coordinates (w 0: a direction) instead of
// orbiting; false in every run without the option, which keeps the orbit.
inline bool lightFixed = false;
inline GLfloat fixedLight[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Called once the samples written by a counted draw (countNextDraw, viewer/render.h) are
// known, with their number; null unless a check set it.
inline void (*samplesCounted)(unsigned long samples) = nullptr;
