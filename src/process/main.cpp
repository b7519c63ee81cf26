// Entry point: the process prepared, the command line read and the answers that need no
// context given (help, version, usage errors); then the one start-up, and the run's ending.
#include <cstdio>
#include <cstring>
#include <string>

#include "modes/options.h"
#include "modes/start_up.h"
#include "process/process_setup.h"

namespace {

int usageError(const std::string &problem) {
    std::fputs(usageText(), stderr);
    if (problem.empty()) {
        // Nothing given to run: the usage alone, and where the rest is.
        std::fputs("see 'shader-viewer --help'\n", stderr);
    } else {
        std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
    }
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::string problem;
    if (!prepareProcess(argc, argv, problem)) {
        return usageError(problem);
    }
    if (argc == 2 && std::strcmp(argv[1], "-h") == 0) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    registerValueWords();
    Options &options = runOptions();
    // Checked before GLUT so that a usage error needs no display (the window's platform parses
    // them again once GLUT has taken its own words).
    if (!parseOptions(argc, argv, options, problem)) {
        return usageError(problem);
    }
    if (options.help) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("shader-viewer %s\n", SV_VERSION);
        return 0;
    }
    // One path is fragment-only mode, two a pair.
    if (options.paths.empty()) {
        return usageError("");
    }
    if (!checkModeOptions(options, problem)) {
        return usageError(problem);
    }
    const Started started = startViewer(argc, argv, options);
    switch (started.outcome) {
    case StartOutcome::running:
        break;
    case StartOutcome::failed:
        return 1;
    case StartOutcome::usageError:
        return usageError(started.problem);
    }
    return runViewer(options, *started.platform);
}
