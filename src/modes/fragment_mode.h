// Fragment-only mode: one file is the fragment shader, drawn over the whole drawing by the
// viewer's own vertex shader (the quad of --mesh quad), with the inputs of the conventions
// fragment-only shaders are written for fed without options, and the passes of --buffer drawn
// before the file's own each frame.
#pragma once

#include "modes/options.h"

// Start-up's fragmentModeInput: the mainImage prelude, the values fed without options, and
// whether several passes are drawn.
void setUpFragmentMode(const Options &options);
// Start-up's fragmentPassesInput: the quad, the buffers and their passes in every frame.
void setUpFragmentPasses(const Options &options);

// In initScene's place: every pass's program built from its file, the buffers' in order and
// the file's own last, each one's information log on standard output as a plain run prints it.
void initFragmentScene(const Options &options);
// Under --watch, in initWatchedScene's place; then startWatchingPrograms.
void initWatchedFragmentScene(const Options &options);
// --check: every pass built once, its messages and notes said; 0 when every one links and every
// file and input could be read.
int runFragmentCheck(const Options &options);

// The viewer's vertex shader for a fragment shader's text: the quad's corners as they are, in
// the fragment shader's own kind of GLSL (the ES versions need an ES vertex shader).
std::string fragmentOnlyVertexShader(const std::string &fragmentText);
