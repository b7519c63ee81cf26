// Start-up's entry for the ranges and defaults written in the shaders' files.
#include "inputs/uniform_annotations.h"
#include "modes/run_input.h"

namespace {

void setUpAnnotations(const Options &options) {
    // The plain run hooks the values in only for a file that has annotations, so that its
    // calls stay as they were for every other.
    setUpUniformAnnotations(!options.plainRun);
}

} // namespace

extern const Input annotationsInput;
const Input annotationsInput = {"annotations", nullptr, setUpAnnotations, nullptr};
