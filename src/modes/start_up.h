// The one start-up: from the parsed options to a running viewer (the platform's context, the
// inputs in their order, the first build, GLUT's callbacks), with the event loop, or the
// mode's own ending, a separate call, so that a benchmark or a GL test can start the viewer in
// a context of its own and draw its frames itself.
#pragma once

#include <functional>
#include <string>

#include "modes/options.h"
#include "modes/platform.h"

// The words that a uniform's value may begin with (@texture, @cubemap, @noise3d, @material,
// @buffer). Every run calls it before parseOptions, which checks those values.
void registerValueWords();

enum class StartOutcome {
    // The context made, the inputs set up, and (but for --check) the first program built.
    running,
    // Said on standard error; the run ends with status 1.
    failed,
    // The command line runs nothing: problem says why (empty: nothing given to run); the
    // usage follows, status 2.
    usageError,
};

struct Started {
    StartOutcome outcome = StartOutcome::failed;
    // The platform the context was made with (when running).
    const Platform *platform = nullptr;
    std::string problem;
};

// Told as each of start-up's steps ends, with the step's name: "context" (the platform's), each
// input set up (by the name in its table), "first build", "window events". A benchmark times
// the real start-up's steps with it; without one (main's start-up), start-up only finds it
// empty between the steps.
using StartUpSteps = std::function<void(const char *step)>;

// For options that parseOptions and checkModeOptions have passed: what the run says or
// prepares before it has a context (the plain run's ignored paths, the compiler's warnings
// kept for --check and --watch, standard output kept for a stream), the context through the
// platform choosePlatform picks, then startInContext.
Started startViewer(int &argc, char **argv, Options &options, const StartUpSteps &stepDone = {});

// With the run's context current and checkGlslSupport done: every input of inputsInOrder() the
// run wants set up, in order; then, but for --check, the first build and what it says; and in
// a window's run GLUT's callbacks, the inputs' events and --watch's polling.
void startInContext(const Options &options, const StartUpSteps &stepDone = {});

// The run's ending: --check's status, the frames written, or the platform's event loop (a
// platform with a window only). Returns the exit status.
int runViewer(const Options &options, const Platform &platform);
