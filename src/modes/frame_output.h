// Renders chosen frames of the scene off-screen and writes them out (--frame, --frames): each
// to a PNG or JPEG file, or all to one video or stream; the thumbnails, clips and CI pictures
// of a shader pair.
#pragma once

#include "modes/options.h"

// Draws frames options.firstFrame to options.lastFrame at options.width x options.height
// into a framebuffer object and writes each to the file options.output names. Needs a
// current context with the run's passes built (initPasses), on the thread that made it. Says on
// standard error what went wrong and returns the exit status: 0 when every file was written.
int renderFrames(const Options &options);
