// One input of a run (the uniforms, the images, the model, the camera, ...) as start-up sees
// it: a table of its hooks, one for each moment start-up knows (what it reads from the options,
// what it does to a shader's text, before a link, after it, in --check, before and after each
// frame, how it draws, the files it watches, the events it follows), defined in a file beside
// the input and listed once, in the order start-up calls them, in inputs_in_order.cpp.
// Start-up (start_up.cpp) calls setUp and then adds each hook that is not null to its list in
// the program builder or the frame, input by input in the list's order, so each list runs its
// inputs' hooks in that order.
#pragma once

#include <string>
#include <vector>

#include "base/file_watch.h"
#include "modes/options.h"
#include "program/build_messages.h"
#include "program/program_builder.h"

struct Input {
    // For tests and messages: "uniforms", "textures", ...
    const char *name = nullptr;
    // Whether this run has the input at all (the context exists: scene().glslAvailable is
    // known); null for every run. A run that does not want it gets none of its hooks.
    bool (*wanted)(const Options &options) = nullptr;
    // Before the context and its window exist (no GL, and wanted not asked): what must fail,
    // if it fails, before a window opens (a sound that cannot be read, a port in use), and what
    // must be ready when the window shows. False: problem is said in one line and the run ends
    // with status 1.
    bool (*beforeContext)(const Options &options, std::string &problem) = nullptr;
    // What it reads from the options, before the first build and before any of its hooks
    // below is added: its state, and what it loads. An input whose steps or listeners depend
    // on what it has read (a live value among the uniforms, a model that loaded) adds those
    // from here itself, and says so in its table.
    void (*setUp)(const Options &options) = nullptr;
    // A step a shader's text goes through before it is compiled (addSourceStep).
    SourceStep sourceStep = nullptr;
    // Run on every program with its stages attached, before the link (addBeforeLinkStep).
    ProgramStep beforeLink = nullptr;
    // Run on every program that linked, current (addAfterLinkStep).
    ProgramStep afterLink = nullptr;
    // What --check says of it for each program (addCheckNoteStep).
    CheckNoteStep checkNote = nullptr;
    // First in every frame, before the scene (addBeforeScene).
    void (*beforeScene)() = nullptr;
    // In every frame once the model-view matrix is final, before the draw (addBeforeDraw).
    void (*beforeDraw)() = nullptr;
    // How it draws in the teapot's place (setModelDrawer); one input at most draws.
    void (*drawModel)() = nullptr;
    // After each frame shown in a window (addAfterFrame).
    void (*afterFrame)() = nullptr;
    // Once the samples a counted draw wrote are known (addSamplesCounted).
    void (*samplesCounted)(unsigned long samples) = nullptr;
    // Under --watch, once set up: the files it reads and how each is reloaded, watched in this
    // order (watchInputFile) beside the stages' files and those they include, which the watch
    // itself follows (modes/shader_watch.h).
    std::vector<WatchedInputFile> (*watchedFiles)() = nullptr;
    // In a window's run only, once the first build is done and GLUT's callbacks are set: the
    // events it follows (the pointer, the keys). Null when it follows none.
    void (*follow)(const Options &options) = nullptr;
};

// Every input, in the order start-up sets them up and then has them follow their events.
struct InputList {
    const Input *const *entries;
    int count;
};
InputList inputsInOrder();

// Sets up every input of the list that the run wants, in the list's order: its setUp, then its
// hooks, each added to its list (the program builder's, --check's, the frame's, the watch's).
void setUpInputs(const InputList &inputs, const Options &options);
// Has every input of the list that the run wants follow its events, in the list's order.
void followInputs(const InputList &inputs, const Options &options);
