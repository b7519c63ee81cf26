// Start-up's entry for what a pair draws in the teapot's place: --mesh, or the teapot fed to
// --attribute.
#include "inputs/mesh_input.h"
#include "modes/run_input.h"

namespace {

bool modelWanted(const Options &options) {
    // A tessellation stage needs the teapot drawn as patches, from buffers.
    return !options.fragmentOnly &&
           (!options.mesh.empty() || !options.attributes.empty() || tessellated(options));
}

void setUpModel(const Options &options) {
    setUpMesh(options.mesh, options.watch, options.ownCoordinates);
}

} // namespace

extern const Input meshInput;
const Input meshInput = {"model", modelWanted, setUpModel, nullptr};
