// The viewer started in the benchmark's window as main starts it: a command line's words
// parsed into the current run's options, then the one start-up's startInContext.
#pragma once

#include <string>
#include <vector>

#include "modes/options.h"
#include "modes/start_up.h"

// The current run's options, parsed and checked from a command line's words (the program's
// name first) as main parses them, the words kept with the run, which the options point into.
// The benchmark ends with status 2, saying why, on words the viewer refuses.
Options &parseBenchOptions(const std::vector<std::string> &words);

// parseBenchOptions, then startInContext in the benchmark's window (current, 500 x 500, GLSL
// checked), and the projection the window's reshape loads. A run that is not the process's own
// (a FreshRun) is told the window's facts first, as the platform tells a run it starts.
Options &startInBenchWindow(const std::vector<std::string> &words,
                            const StartUpSteps &stepDone = {});
