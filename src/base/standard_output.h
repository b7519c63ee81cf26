// Standard output, the one place the viewer writes its results (the program's log): writes
// that did not reach their file or pipe are said once and remembered for the exit status.
#pragma once

// Flushes standard output. On failure says on standard error, once, that output was lost,
// and remembers it for the exit status.
void flushStandardOutput();

// Says once that output was lost (error is errno's value, or 0 when there is none to tell)
// and remembers it.
void reportLostOutput(int error);

// Whether some output was lost so far.
bool standardOutputLost();
