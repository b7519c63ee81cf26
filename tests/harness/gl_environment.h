// The real GL context the in-process tests run in: one 500 x 500 GLUT window, as the viewer
// opens it, on the test display; and the viewer started in it through its one start-up.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "modes/start_up.h"
#include "x11_util.h"

// What the window shows right now (after the last buffer swap).
Image grabTestWindow();
// The context as a freshly started viewer has it (no program current, the model-view matrix
// identity, the projection the reshape loads, no GL error waiting), and the context's facts
// (GLSL is there) in the current run. The viewer's own state starts from nothing in a fresh
// run (tests/harness/fresh_run.h), which a test makes before calling this.
void resetSceneState();
// The program GL has current (GL_CURRENT_PROGRAM).
GLint currentProgram();
// Starts the viewer in the test window as main does for a command line of these words after
// the program's name (options and paths): the current run's options parsed and checked, then
// start-up's startInContext (the inputs, the first build, the window's callbacks). Returns what
// start-up wrote to standard output; words the viewer refuses fail the test. Once a run: a
// test that starts the viewer again makes a fresh run for it first.
// stepDone hears start-up's steps as they end.
std::string startViewerCapturingStdout(const std::vector<std::string> &words,
                                       const StartUpSteps &stepDone = {});
// The plain run of the pair vert, frag: no option.
std::string startViewerCapturingStdout(const std::string &vert, const std::string &frag);
