// A run as a list of passes: each one a program's stages and what it draws into. The plain run
// is one pass, the scene on screen; fragment-only mode's buffers are passes drawn before its
// picture on screen (modes/fragment_mode.h fills the list, modes/fragment_passes.h draws them).
#pragma once

#include <string>
#include <vector>

#include "program/stages.h"

// What a pass draws into.
enum class PassTarget {
    // The picture on screen (or in the frames written): the scene's program.
    screen,
    // A buffer's picture, read by the passes through "@buffer NAME".
    buffer,
};

struct RenderPass {
    // As the options and the uniforms' lines name it: "image" for fragment-only mode's picture
    // on screen, a buffer's name; empty for the plain run's scene.
    std::string name;
    // Added to its status lines after its files ("buffer A"); empty for the picture on screen.
    std::string label;
    Stages stages;
    PassTarget target = PassTarget::screen;
    // For a buffer, its index in the order the buffers are drawn; -1 on screen.
    int buffer = -1;
};

using RenderPasses = std::vector<RenderPass>;

// The plain run's one pass: the scene, drawn on screen by the program of stages.
RenderPass scenePass(const Stages &stages);
