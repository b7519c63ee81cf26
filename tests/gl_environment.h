// The real GL context the in-process tests run in: one 500 x 500 GLUT window, as the viewer
// opens it, on the test display.
#pragma once

#include <GL/glew.h>

#include <string>

#include "test_paths.h"
#include "x11_util.h"

// What the window shows right now (after the last buffer swap).
Image grabTestWindow();
// Back to the scene state a freshly started viewer has, with no program current.
void resetSceneState();
// The program GL has current (GL_CURRENT_PROGRAM).
GLint currentProgram();
// Runs initScene on the two paths and returns what it wrote to standard output.
std::string initSceneCapturingStdout(const std::string &vert, const std::string &frag);
