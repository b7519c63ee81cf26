// --watch: rebuilds the program whenever the content of either shader file changes, and
// keeps the last program that linked on screen. While the last build failed, its status line
// and first errors, with the source lines they point at, are shown over the picture
// (viewer/message_overlay.h) until a build links.
#pragma once

// Under --watch, in initScene's place: the same steps and GL calls, and standard output gets
// the same "InfoLog:" block, but each file is read as a rebuild reads it (a file that cannot
// be read whole is said so and built as an empty shader) and the build is reported on
// standard error as a rebuild is: "shader-viewer: VERT and FRAG built at start-up: OUTCOME
// (build N ms)", then the messages.
void initWatchedScene(const char *vertexPath, const char *fragmentPath);

// Call after initScene or initWatchedScene and the callbacks are registered. Polls both files from
// a GLUT timer on the GL thread, and takes over the keyboard callback (passing every key on to
// onKey) to know whether the fixed-function key f is in effect.
void startWatching(const char *vertexPath, const char *fragmentPath);

// Ends the polling; the program on screen stays. For the benchmark, which compares frames
// with and without it.
void stopWatching();

// How long the last rebuild's compile and link took, in seconds; 0 before the first. For the
// benchmark, which sets the build time beside the latency it measures.
double lastBuildSeconds();
