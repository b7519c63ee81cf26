// Control over OSC in a build without it (the Windows build, whose sockets differ and whose
// libraries do not have liblo yet): --osc ends the run with one line.
#include "modes/osc_control.h"

bool listenForOsc(const std::string & /*address*/, int /*port*/, std::string &problem) {
    problem = "this build cannot listen for OSC (--osc)";
    return false;
}

void startOscControl() {}
