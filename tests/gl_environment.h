// The real GL context the in-process tests run in: one 500 x 500 GLUT window, as the viewer
// opens it, on the test display.
#pragma once

#include <string>

#include "x11_util.h"

// What the window shows right now (after the last buffer swap).
Image grabTestWindow();
// Back to the scene state a freshly started viewer has, with no program current.
void resetSceneState();
std::string fixturePath(const std::string &name);
std::string examplePath(const std::string &name);
