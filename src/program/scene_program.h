// The run's programs at start-up: each pass's stages read from their files, built, put in use,
// and each one's information log printed, as the plain run has always done.
#pragma once

#include "program/passes.h"
#include "program/stages.h"

// Sets the light, material, clear colour and depth test, then (when GLSL is available) builds
// every pass in order: reads its stages' files, compiles, links and puts the program in use
// (the scene's: current, "time" found), prints its log, and when it did not link says the
// compilers' messages as FILE:LINE:COLUMN: error: ... on standard error (the link log is the
// "InfoLog:" block on standard output). plain: the plain run, whose GL calls stay those it has
// always made: it asks GL nothing more unless the log printed names an error, which the log of
// a pair that links (without remarks, or with warnings only) does not.
void initPasses(const RunPasses &passes, bool plain);
