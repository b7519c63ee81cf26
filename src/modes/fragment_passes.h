// Fragment-only mode's buffers (--buffer NAME=FILE): passes drawn before the file's own each
// frame, in the order given, each into a floating-point picture the size of the drawing, read
// through "@buffer NAME" (inputs/textures.h). A pass reading its own buffer, or one drawn after
// it, reads the frame before: each buffer has two pictures, drawn into in turn. And the file's
// own pass's frame before, for the samplers fed it (backbuffer).
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <vector>

// The buffers, in the order drawn. Call once the GL context exists and the quad is set up,
// before any program is built. Says (inputError) when the driver cannot draw into a
// floating-point texture; the buffers then read black.
void setUpBuffers(const std::vector<std::string> &names);
// Whether any buffer was given.
bool buffersGiven();
std::size_t bufferCount();

// The program a buffer's pass draws with, once it links (the one before is the caller's to
// delete); none at first, and a pass without one leaves its buffer as it is.
void setBufferProgram(std::size_t index, GLuint program);
GLuint bufferProgram(std::size_t index);

// Hooks the passes into every frame, before the scene (viewer/scene_state.h), and the copy of
// the file's own pass into the picture "@buffer image" reads after its draw. Call once, after
// setUpBuffers.
void startBufferPasses();

// Whether what a frame draws depends on the frames before it: a buffer, or the frame before
// read. A sequence of frames rendered from frame A > 0 then draws frames 0 to A - 1 first.
bool framesCarryOver();
