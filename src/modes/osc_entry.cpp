// Start-up's entry for --osc and --osc-bind: in a window's run only; the frames to files and
// --check say it is off.
#include <cstdio>

#include "modes/osc_control.h"
#include "modes/run_input.h"

namespace {

bool oscWanted(const Options &options) {
    return options.oscPort != 0;
}

void setUpOsc(const Options &options) {
    if (!options.windowRun) {
        std::fprintf(stderr, "shader-viewer: note: --osc is off under --%s\n",
                     options.check ? "check" : (options.sequence ? "frames" : "frame"));
        return;
    }
    startOscControl(options.oscBind, options.oscPort);
}

} // namespace

extern const Input oscInput;
// Its frame listener is added by its set-up, once the socket is bound: in a window's run only.
const Input oscInput = [] {
    Input input;
    input.name = "OSC";
    input.wanted = oscWanted;
    input.setUp = setUpOsc;
    return input;
}();
