// The order in which start-up sets the inputs up: written once, here, with why each comes
// where it does. A new input is its table (a file beside it) and its line in this list. In
// the plain run no entry sets up anything that reaches GL, so its calls stay as they were.
#include "modes/run_input.h"

#include <iterator>

extern const Input sceneSettingsInput;
extern const Input audioInput;
extern const Input fragmentModeInput;
extern const Input annotationsInput;
extern const Input includesInput;
extern const Input definesInput;
extern const Input uniformsInput;
extern const Input attributesInput;
extern const Input meshInput;
extern const Input texturesInput;
extern const Input fragmentPassesInput;
extern const Input stageInputNotesInput;
extern const Input unsetUniformsWarningInput;
extern const Input buildChecksInput;
extern const Input controlsInput;
extern const Input stagesInput;
extern const Input panelInput;
extern const Input oscInput;

namespace {

const Input *const inputs[] = {
    // The camera, the light, the depth test and the model's axis: before the first reshape,
    // which loads the camera's projection, and before the first frame.
    &sceneSettingsInput,
    // The sound (--audio): its rate is what fragment-only mode feeds iSampleRate, and its
    // listener brings @audio's textures to the frame's time before every other one, the
    // buffers' passes included.
    &audioInput,
    // Fragment-only mode's prelude and the values it feeds without options: before the
    // uniforms, which take those values as given first.
    &fragmentModeInput,
    // The ranges and defaults in the shaders' files: the first source step, which reads each
    // file's own text and lines (before includes and --define change them), and the defaults'
    // hook before the uniforms' set-up, so that every value given after them wins.
    &annotationsInput,
    // Included files (and fragment-only mode's prelude) as the next source step, so that
    // --define's lines reach their text too.
    &includesInput,
    &definesInput,
    // The values, sent after each link: before the first build (as is every input's set-up).
    &uniformsInput,
    // The attributes' bindings, a before-link step of every build, before the model that feeds
    // them. The model after the uniforms: the quad (--mesh quad) surrounds their listener before
    // the draw with its identity matrices (surroundBeforeDraw).
    &attributesInput,
    &meshInput,
    // The images before the program (every link, the first included, points the samplers at
    // their units); after the uniforms, whose lines give images too (@texture), and after the
    // model, whose own textures @material reads.
    &texturesInput,
    // Fragment-only mode's quad, buffers and passes: after the textures, once the channels'
    // images are known (and, as the model, after the uniforms).
    &fragmentPassesInput,
    // The viewer's own checks of every build: after the uniforms' set-up, so that the warning
    // of the uniforms given no value runs after the values are given. --check's notes on the
    // fragment inputs nothing writes after the other inputs' notes; on screen and in frames the
    // warning of the uniforms given no value before that of the fragment inputs, and before the
    // first frame's count of samples.
    &stageInputNotesInput,
    &unsetUniformsWarningInput,
    &buildChecksInput,
    // The pointer's and the keys' listeners: once GLUT's callbacks are set (follow only).
    &controlsInput,
    // The driver's support for --stage's stages, said before the first build, which comes
    // after every set-up; and the default tessellation levels, GL state of the context's own.
    &stagesInput,
    // The uniforms' panel: once GLUT's callbacks are set (follow only), and after every
    // input's after-link steps, which its own, added when it is first shown, follows.
    &panelInput,
    // OSC's messages, read over the picture each frame: its socket bound before the window
    // shows (a port in use ends the run first); its frame listener before the panel's, which
    // is added when the panel is first shown, so that /frame/save never writes the panel.
    &oscInput,
};

} // namespace

InputList inputsInOrder() {
    return {inputs, static_cast<int>(std::size(inputs))};
}
