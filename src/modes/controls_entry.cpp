// Start-up's entry for what follows the pointer and the keys in a window: @mouse, @keyboard
// and the camera's drags.
#include "inputs/textures.h"
#include "inputs/uniform_inputs.h"
#include "modes/run_input.h"
#include "viewer/camera_control.h"

namespace {

void followControls(const Options &options) {
    followPointerIfUsed();
    followKeyboardIfGiven();
    startCameraControl(options.orbit);
}

} // namespace

extern const Input controlsInput;
const Input controlsInput = [] {
    Input input;
    input.name = "pointer and keys";
    input.follow = followControls;
    return input;
}();
