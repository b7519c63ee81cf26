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

void setUpModel(const Options &options) {
    // A tessellation stage takes patches: the teapot too is then drawn from buffers.
    if (tessellated(options)) {
        drawAsPatches(options.patchVertices > 0 ? options.patchVertices : 3);
    }
    setUpMesh(options.mesh, options.watch, options.ownCoordinates);
}

} // namespace

extern const Input meshInput;
const Input meshInput = {"model", modelWanted, setUpModel, nullptr};
