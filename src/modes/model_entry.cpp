// Start-up's entry for what a pair draws in the teapot's place: --mesh, or the teapot fed to
// --attribute or drawn as a tessellation stage's patches.
#include "inputs/mesh_draw.h"
#include "inputs/mesh_input.h"
#include "modes/run_input.h"

namespace {

bool modelWanted(const Options &options) {
    return !options.fragmentOnly &&
           (!options.mesh.empty() || !options.attributes.empty() || tessellated(options));
}

// How it draws is its own to set: the drawer is the model's only once it has loaded (the
// teapot's otherwise), and a quad surrounds the live values' listener with its matrices.
void setUpModel(const Options &options) {
    // A tessellation stage takes patches: the teapot too is then drawn from buffers.
    if (tessellated(options)) {
        drawAsPatches(options.patchVertices > 0 ? options.patchVertices : 3);
    }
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
