// Start-up's entry for what a pair draws in the teapot's place: --mesh, or the teapot fed to
// --attribute.
#include "inputs/mesh_input.h"
#include "modes/run_input.h"

namespace {

bool modelWanted(const Options &options) {
    return !options.fragmentOnly && (!options.mesh.empty() || !options.attributes.empty());
}

// How it draws is its own to set: the drawer is the model's only once it has loaded (the
// teapot's otherwise), and a quad surrounds the live values' listener with its matrices.
void setUpModel(const Options &options) {
    setUpMesh(options.mesh, options.ownCoordinates);
}

} // namespace

extern const Input meshInput;
const Input meshInput = [] {
    Input input;
    input.name = "model";
    input.wanted = modelWanted;
    input.setUp = setUpModel;
    input.watchedFiles = watchedModelFiles;
    return input;
}();
