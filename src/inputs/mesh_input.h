// --mesh FILE|SHAPE and --attribute: what is drawn in the teapot's place, and how its vertex
// data reaches the shaders.
#pragma once

#include <string>

// Call once the GL context exists and before the program is built. mesh is the option's value
// (empty without --mesh). A file that cannot be loaded is an input error (counted) and the
// teapot is drawn instead. Under watch the file is watched, and a change reloads it; a
// failed reload keeps the last good model.
// Call after the uniforms are set up: the quad takes their hook before the draw into its own.
void setUpMesh(const std::string &mesh, bool watch);
