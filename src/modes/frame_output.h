// Renders chosen frames of the scene off-screen and writes each to a PNG file (--frame,
// --frames): the thumbnails, clips and CI pictures of a shader pair.
#pragma once

#include "modes/options.h"

// Draws frames options.firstFrame to options.lastFrame at options.width x options.height
// into a framebuffer object and writes each to the file options.output names. Needs a
// current context with the scene set up (initScene) and the window's GL thread. Says on
// standard error what went wrong and returns the exit status: 0 when every file was written.
int renderFrames(const Options &options);
