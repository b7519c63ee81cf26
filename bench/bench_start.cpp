// The viewer started in the benchmark's window as main starts it (see bench_start.h).
#include "bench_start.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

#include "base/run.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"

namespace {

// The command line the benchmark started the viewer with, kept while the run's options point
// into it.
struct BenchCommandLine {
    std::vector<std::string> words;
    std::vector<char *> argv;
};

} // namespace

Options &parseBenchOptions(const std::vector<std::string> &words) {
    BenchCommandLine &line = runPart<BenchCommandLine>();
    line.words = words;
    line.argv.clear();
    line.argv.reserve(line.words.size() + 1);
    for (std::string &word : line.words) {
        line.argv.push_back(word.data());
    }
    line.argv.push_back(nullptr);
    registerValueWords();
    Options &options = runOptions();
    std::string problem;
    if (!parseOptions(static_cast<int>(line.words.size()), line.argv.data(), options, problem) ||
        !checkModeOptions(options, problem)) {
        std::fprintf(stderr, "%s: %s\n", words.empty() ? "sv-bench" : words[0].c_str(),
                     problem.c_str());
        std::exit(2);
    }
    return options;
}

Options &startInBenchWindow(const std::vector<std::string> &words, const StartUpSteps &stepDone) {
    // The context's facts, as the platform finds them for a run it starts (GLEW is loaded).
    checkGlslSupport(GLEW_OK);
    Options &options = parseBenchOptions(words);
    startInContext(options, stepDone);
    onReshape(500, 500);
    return options;
}
