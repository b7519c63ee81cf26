// Start-up's entry for the ranges and defaults written in the shaders' files.
#include "inputs/uniform_annotations.h"
#include "modes/run_input.h"

namespace {

// The plain two-path run builds the files as they are, annotations and all: none of this.
bool annotationsWanted(const Options &options) {
    return !options.plainRun;
}

// The defaults' sending is hooked in here, before the uniforms' set-up, so that every value
// given after them wins.
void setUpAnnotations(const Options & /*options*/) {
    setUpUniformAnnotations();
}

} // namespace

extern const Input annotationsInput;
const Input annotationsInput = [] {
    Input input;
    input.name = "annotations";
    input.wanted = annotationsWanted;
    input.setUp = setUpAnnotations;
    input.sourceStep = annotatedSource;
    input.beforeLink = keepAnnotationsFor;
    return input;
}();
