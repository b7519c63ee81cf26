// Start-up's entry for the uniforms' values: --uniform, --uniforms and the live values.
#include "inputs/uniform_inputs.h"
#include "modes/run_input.h"

namespace {

void setUpUniforms(const Options &options) {
    setUpUniformInputs(options.uniformInputs, options.windowRun, options.fps, options.watch);
}

} // namespace

extern const Input uniformsInput;
const Input uniformsInput = {"uniforms", nullptr, setUpUniforms, nullptr};
