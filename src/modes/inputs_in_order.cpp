// The order in which start-up sets the inputs up: written once, here, with why each comes
// where it does. A new input is its table (a file beside it) and one line in this list.
#include "modes/run_input.h"

#include <iterator>

extern const Input sceneSettingsInput;
extern const Input fragmentModeInput;
extern const Input includesInput;
extern const Input definesInput;
extern const Input uniformsInput;
extern const Input attributesInput;
extern const Input meshInput;
extern const Input texturesInput;
extern const Input fragmentPassesInput;
extern const Input buildChecksInput;
extern const Input controlsInput;

namespace {

const Input *const inputs[] = {
    // The camera, the light, the depth test and the model's axis: before the first reshape,
    // which loads the camera's projection, and before the first frame.
    &sceneSettingsInput,
    // Fragment-only mode's prelude and the values it feeds without options: before the
    // uniforms, which take those values as given first.
    &fragmentModeInput,
    // Included files (and fragment-only mode's prelude) as the first source step, so that
    // --define's lines reach their text too.
    &includesInput,
    &definesInput,
    // The values, sent after each link: before the first build.
    &uniformsInput,
    // The attributes' bindings are a before-link step of every build; they are set before the
    // model, which feeds them.
    &attributesInput,
    &meshInput,
    // The images before the program (every link, the first included, points the samplers at
    // their units) and after the model, whose own textures @material reads.
    &texturesInput,
    // Fragment-only mode's quad, buffers and passes: after the textures, once the channels'
    // images are known.
    &fragmentPassesInput,
    // The viewer's own checks of every build, run after the inputs' own after-link steps.
    &buildChecksInput,
    // The pointer's and the keys' listeners: once GLUT's callbacks are set (follow only).
    &controlsInput,
};

} // namespace

InputList inputsInOrder() {
    return {inputs, static_cast<int>(std::size(inputs))};
}
