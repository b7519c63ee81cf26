// The real GL context the in-process tests run in: one 500 x 500 GLUT window, as the viewer
// opens it, on the test display.
#pragma once

#include <GL/glew.h>

#include <string>

#include "test_paths.h"
#include "x11_util.h"

// What the window shows right now (after the last buffer swap).
Image grabTestWindow();
// The context as a freshly started viewer has it (no program current, the model-view matrix
// identity, the projection the reshape loads, no GL error waiting), and the context's facts
// (GLSL is there, the window's events are GLUT's) in the current run. The viewer's own state starts
// from nothing in a fresh run (tests/harness/fresh_run.h), which a test makes before calling this.
void resetSceneState();
// The program GL has current (GL_CURRENT_PROGRAM).
GLint currentProgram();
// Runs initScene on the two paths and returns what it wrote to standard output.
std::string initSceneCapturingStdout(const std::string &vert, const std::string &frag);
