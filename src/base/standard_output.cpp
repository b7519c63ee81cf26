// Standard output's failures, said once and remembered for the exit status.
#include "base/standard_output.h"
#include "base/run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Keeps one lost-output flag, which a failed flush or a direct report sets and nothing here
// clears.
struct StandardOutput {
    bool outputLost = false;
};

StandardOutput &standardOutput() {
    return runPart<StandardOutput>();
}

} // namespace

void reportLostOutput(int error) {
    // Only the first failure prints, so its reason is the one shown.
    if (standardOutput().outputLost) {
        return;
    }
    standardOutput().outputLost = true;
    if (error != 0) {
        std::fprintf(stderr, "shader-viewer: cannot write to standard output: %s\n",
                     std::strerror(error));
    } else {
        std::fputs("shader-viewer: cannot write to standard output\n", stderr);
    }
}

bool standardOutputLost() {
    return standardOutput().outputLost;
}

void flushStandardOutput() {
    // Cleared first, so that an older call's error is not given as the reason; left at 0, the
    // message names none.
    errno = 0;
    if (std::fflush(stdout) != 0) {
        reportLostOutput(errno);
    }
}
