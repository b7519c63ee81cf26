// Fragment-only mode: one file is the fragment shader, drawn over the whole drawing by the
// viewer's own vertex shader (the quad of --mesh quad), with the inputs of the conventions
// fragment-only shaders are written for fed without options, and the passes of --buffer drawn
// before the file's own each frame.
#pragma once

#include <string>

#include "modes/options.h"
#include "program/passes.h"

// Start-up's fragmentModeInput: the mainImage prelude, the values fed without options, and
// whether several passes are drawn.
void setUpFragmentMode(const Options &options);
// Start-up's fragmentPassesInput: the quad, the buffers and their passes in every frame; for
// --check, the note of what each pass's inputs are fed.
void setUpFragmentPasses(const Options &options);

// The run's passes in fragment-only mode: the buffers' in the order given, then the file's own,
// each with the file's fragment shader and the viewer's vertex shader, built and put in use for
// its target; the common file read before the builds, and what no pass takes said after them.
RunPasses fragmentOnlyPasses(const Options &options);

// The viewer's vertex shader for a fragment shader's text: the quad's corners as they are, in
// the fragment shader's own kind of GLSL (the ES versions need an ES vertex shader).
std::string fragmentOnlyVertexShader(const std::string &fragmentText);
