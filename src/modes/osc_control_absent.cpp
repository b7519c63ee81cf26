// Control over OSC in a build without it (the Windows build, whose sockets differ and whose
// libraries do not have liblo yet): --osc ends the run with one line.
#include <cstdio>
#include <cstdlib>

#include "modes/osc_control.h"

void startOscControl(const std::string & /*address*/, int /*port*/) {
    std::fprintf(stderr, "shader-viewer: this build cannot listen for OSC (--osc)\n");
    std::exit(1);
}
