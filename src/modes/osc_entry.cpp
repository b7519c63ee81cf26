// Start-up's entry for --osc and --osc-bind: in a window's run only; the frames to files and
// --check say it is off.
#include <cstdio>
#include <string>

#include "modes/osc_control.h"
#include "modes/run_input.h"

namespace {

bool oscWanted(const Options &options) {
    return options.oscPort != 0;
}

// The socket before the window exists, so that a message sent once it shows is had, and a
// port in use ends the run before it opens.
bool listenFirst(const Options &options, std::string &problem) {
    return options.oscPort == 0 || !options.windowRun ||
           listenForOsc(options.oscBind, options.oscPort, problem);
}

void setUpOsc(const Options &options) {
    if (!options.windowRun) {
        std::fprintf(stderr, "shader-viewer: note: --osc is off under --%s\n",
                     options.check ? "check" : (options.sequence ? "frames" : "frame"));
        return;
    }
    startOscControl();
}

} // namespace

extern const Input oscInput;
// Its frame listener is added by its set-up, the socket bound before: in a window's run only.
const Input oscInput = [] {
    Input input;
    input.name = "OSC";
    input.wanted = oscWanted;
    input.beforeContext = listenFirst;
    input.setUp = setUpOsc;
    return input;
}();
