// What the process was handed at start: its standard descriptors, the signals it inherits
// and the argument vector GLUT will read, made safe before anything else runs; and the
// check that standard output really reached its file or pipe.
#pragma once

#include <string>

// Call first in main. Opens /dev/null on any of descriptors 0, 1 and 2 that is closed, so
// that no file the libraries open later takes their place; lets a write to a pipe whose
// reader has gone fail rather than kill the process; arranges for a failed write to
// standard output to end the process with status 1 rather than 0. Returns false and sets
// problem (one line, no program name) when the argument vector cannot be handed to GLUT.
bool prepareProcess(int argc, char **argv, std::string &problem);
