// Standard output's failures, said once and remembered for the exit status.
#include "base/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool outputLost = false;

} // namespace

void reportLostOutput(int error) {
    // The first error decides the message: a later one with another cause is dropped.
    if (outputLost) {
        return;
    }
    outputLost = true;
    if (error != 0) {
        std::fprintf(stderr, "shader-viewer: cannot write to standard output: %s\n",
                     std::strerror(error));
    } else {
        std::fputs("shader-viewer: cannot write to standard output\n", stderr);
    }
}

bool standardOutputLost() {
    return outputLost;
}

void flushStandardOutput() {
    // Cleared first, so a failure that sets no errno reaches reportLostOutput as 0 instead of
    // carrying an older call's error.
    errno = 0;
    if (std::fflush(stdout) != 0) {
        reportLostOutput(errno);
    }
}
