// --check: builds the run's passes once, reports the compiler's messages in editor form and
// the inputs' notes, and exits with the verdict.
#pragma once

#include "program/passes.h"

// Needs a current GL context (the window's or one made without a display) and GLEW. Reads each
// file of every pass once and builds the passes in order with initPasses' steps, as start-up
// does (standard output gets the same "InfoLog:" blocks), prints the messages on standard error
// and returns the exit status: 0 when every program links, 1 when one does not or a file cannot
// be read.
int runCheck(const RunPasses &passes);
