// --check: builds a program's stages once, reports the compiler's messages in editor form and
// the inputs' notes, and exits with the verdict.
#pragma once

#include "program/stages.h"

// Needs a current GL context (the window's or one made without a display) and GLEW. Reads each
// stage's file once and builds the stages with initScene's steps, as start-up does (standard output
// gets the same "InfoLog:" block), prints the messages on standard error and returns the exit
// status: 0 when the program links, 1 when it does not or a file cannot be read.
int runCheck(const Stages &stages);
