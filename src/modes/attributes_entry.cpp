// Start-up's entry for --attribute's bindings: a before-link step of every build, and after it
// the attributes placed and what cannot be fed said (a note under --check).
#include "inputs/vertex_attributes.h"
#include "modes/run_input.h"
#include "viewer/scene_state.h"

namespace {

// The attributes given; and with any option, every link says which active attributes get no
// source. Fragment-only mode's vertex shader is the viewer's: its attributes are the viewer's
// own.
bool attributesWanted(const Options &options) {
    return !options.attributes.empty() ||
           (options.anyOption && scene().glslAvailable && !options.fragmentOnly);
}

void readAttributes(const Options &options) {
    useVertexAttributes(options.attributes, options.check);
}

} // namespace

extern const Input attributesInput;
const Input attributesInput = [] {
    Input input;
    input.name = "attributes";
    input.wanted = attributesWanted;
    input.setUp = readAttributes;
    input.beforeLink = bindAttributes;
    input.afterLink = placeAttributes;
    input.checkNote = noteAttributes;
    return input;
}();
