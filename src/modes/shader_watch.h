// --watch: rebuilds a program whenever the content of one of its shader files, or of a file
// they include, changes, and keeps the last program that linked in use. While the last build
// failed, its status line and first errors, with the source lines they point at, are shown
// over the picture (viewer/message_overlay.h) until a build links.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <string>
#include <vector>

#include "program/passes.h"

// One program the watch keeps built: the scene's, or a pass's of fragment-only mode.
struct WatchedProgram {
    // Its pass: the watch reads the files of the stages with a path, and gives the others (the
    // viewer's own texts, or one made from another stage's) as they are; the pass's label is
    // added to its status lines.
    RenderPass pass;
    // What stays in use when it does not link at start-up (", the fixed-function teapot is
    // shown until a save links").
    std::string startUpOtherwise;
    // Compiles and links the stages, their texts as read; by default compileAndLink.
    std::function<GLuint(const Stages &stages)> build;
    // Puts a program that linked in use (the watch then deletes the one before); by default
    // adoptProgram, current unless the fixed function was chosen (key f).
    std::function<void(GLuint program, bool makeCurrent)> adopt;
};

// Under --watch, in initScene's place: the same steps and GL calls, and standard output gets
// the same "InfoLog:" block, but each file is read as a rebuild reads it (a file that cannot
// be read whole is said so and built as an empty shader) and the build is reported on
// standard error as a rebuild is: "shader-viewer: VERT and FRAG built at start-up: OUTCOME
// (build N ms)", then the messages.
void initWatchedScene(const Stages &stages);
// The same for programs of one's own, in the order given (fragment-only mode's passes); the
// fixed-function state is set first. Each is built, reported and adopted as above, whether it
// links or not.
void initWatchedPrograms(const std::vector<WatchedProgram> &programsGiven);

// Call after initScene or initWatchedScene and the callbacks are registered. Polls the files
// from a GLUT timer on the GL thread, and follows the keys (viewer/keyboard.h) to know whether
// the fixed-function key f is in effect. After initScene, the program is taken as built from
// the files as they are now, when they give the text GL holds.
void startWatching(const Stages &stages);
// After initWatchedPrograms.
void startWatchingPrograms();

// Ends the polling; the program on screen stays. For the benchmark, which compares frames
// with and without it.
void stopWatching();

// How long the last rebuild's compile and link took, in seconds; 0 before the first. For the
// benchmark, which sets the build time beside the latency it measures.
double lastBuildSeconds();
