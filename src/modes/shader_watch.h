// --watch: rebuilds a program whenever the content of one of its shader files, or of a file
// they include, changes, and keeps the last program that linked in use. While the last build
// failed, its status line and first errors, with the source lines they point at, are shown
// over the picture (viewer/message_overlay.h) until a build links.
#pragma once

#include <GL/glew.h>

#include "program/passes.h"

// Under --watch, in initPasses' place (program/scene_program.h): the same steps and GL calls,
// and standard output gets the same "InfoLog:" blocks, but each file is read as a rebuild
// reads it (a file that cannot be read whole is said so and built as an empty shader) and each
// pass's build is reported on standard error as a rebuild is: "shader-viewer: VERT and FRAG
// built at start-up: OUTCOME (build N ms)", then the messages. Each pass is built, reported and
// adopted in order, whether it links or not; the logs of the programs in use follow.
void initWatchedPasses(const RunPasses &passes);

// Call after initPasses or initWatchedPasses and the callbacks are registered. Polls the files
// from the window's timer on the GL thread (viewer/window_events.h), and follows the keys
// (viewer/keyboard.h) to know whether the fixed-function key f is in effect. After initPasses,
// the scene's one pass is taken as built from the files as they are now, when they give the text
// GL holds.
void startWatching(const RunPasses &passes);

// Ends the polling; the program on screen stays. For the benchmark, which compares frames
// with and without it.
void stopWatching();

// How long the last rebuild's compile and link took, in seconds; 0 before the first. For the
// benchmark, which sets the build time beside the latency it measures.
double lastBuildSeconds();
