// --mesh FILE|SHAPE and --attribute: what is drawn in the teapot's place, and how its vertex
// data reaches the shaders.
#pragma once

#include <string>
#include <vector>

#include "base/file_watch.h"
#include "inputs/mesh_materials.h"

// mesh is the option's value (empty without --mesh). A file that cannot be loaded is an input
// error (counted) and the teapot is drawn instead. A model file is centred and scaled to the
// teapot's size unless keepCoordinates (--own-coordinates), when its positions are drawn as the
// file gives them.
void setUpMesh(const std::string &mesh, bool keepCoordinates = false);
// The model file set up (none for a shape), with its reload, for --watch to watch: a change
// reloads it, and a failed reload keeps the last good model.
std::vector<WatchedInputFile> watchedModelFiles();

// Whether --mesh was given (a file or a shape): @material needs it.
bool meshOptionGiven();
// The materials of the model file on screen, and its path; null while the teapot or a shape
// is drawn (no --mesh FILE, or one that did not load).
const ModelMaterials *modelMaterials(std::string *path = nullptr);
// Adds a listener run after the model file is loaded again under --watch; the lines each
// returns are printed after the status line. Listeners run in the order added; one added again
// stays where it was.
void addModelReloadListener(std::vector<std::string> (*listener)());
