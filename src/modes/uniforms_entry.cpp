// Start-up's entry for the uniforms' values: --uniform, --uniforms and the live values.
#include "inputs/uniform_inputs.h"
#include "modes/run_input.h"

namespace {

// Its after-link step, its --check notes and the live values' listener are its own to add:
// which of them a run has depends on what the options and the files read give (none for a plain
// run's after-link values, the listener only for a live value).
void setUpUniforms(const Options &options) {
    setUpUniformInputs(options.uniformInputs, options.windowRun, options.fps, options.watch);
}

} // namespace

extern const Input uniformsInput;
const Input uniformsInput = [] {
    Input input;
    input.name = "uniforms";
    input.setUp = setUpUniforms;
    input.watchedFiles = watchedUniformsFiles;
    return input;
}();
