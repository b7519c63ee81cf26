// Start-up's entry for the ranges and defaults written in the shaders' files.
#include "inputs/uniform_annotations.h"
#include "modes/run_input.h"

namespace {

// The defaults' sending is hooked in here, before the uniforms' set-up, so that every value
// given after them wins; the plain run hooks it only for a file that has annotations (the
// source step does), so that its calls stay as they were for every other.
void setUpAnnotations(const Options &options) {
    setUpUniformAnnotations(!options.plainRun);
}

} // namespace

extern const Input annotationsInput;
const Input annotationsInput = [] {
    Input input;
    input.name = "annotations";
    input.setUp = setUpAnnotations;
    input.sourceStep = annotatedSource;
    input.beforeLink = keepAnnotationsFor;
    return input;
}();
