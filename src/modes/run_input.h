// One input of a run (the uniforms, the images, the model, the camera, ...) as start-up sees
// it: a table of the hooks it needs, defined in a file beside the input, and listed once, in
// the order start-up calls them, in inputs_in_order.cpp. What an input does to each build or
// each frame it registers from setUp, through the program builder's steps and the frame's,
// the keys' and the pointer's listeners.
#pragma once

#include "modes/options.h"

struct Input {
    // For tests and messages: "uniforms", "textures", ...
    const char *name;
    // Whether this run has the input at all (the context exists: scene().glslAvailable is
    // known); null for every run.
    bool (*wanted)(const Options &options);
    // Before the first build: its state, steps and listeners. Null when it has none.
    void (*setUp)(const Options &options);
    // In a window's run only, once the first build is done and GLUT's callbacks are set: the
    // events it follows (the pointer, the keys). Null when it follows none.
    void (*follow)(const Options &options);
};

// Every input, in the order start-up sets them up and then has them follow their events.
struct InputList {
    const Input *const *entries;
    int count;
};
InputList inputsInOrder();
