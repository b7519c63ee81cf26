// Start-up's entry for --attribute's bindings, a before-link step of every build.
#include "inputs/vertex_attributes.h"
#include "modes/run_input.h"
#include "viewer/scene_state.h"

namespace {

void setUpAttributes(const Options &options) {
    // Fragment-only mode's vertex shader is the viewer's: its attributes are the viewer's own.
    useVertexAttributes(options.attributes,
                        options.anyOption && scene().glslAvailable && !options.fragmentOnly,
                        options.check);
}

} // namespace

extern const Input attributesInput;
const Input attributesInput = {"attributes", nullptr, setUpAttributes, nullptr};
