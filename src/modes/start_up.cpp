// The one start-up (see start_up.h): main, the benchmarks and the GL tests all start the
// viewer through it.
#include "modes/start_up.h"

#include <cstdio>
#include <utility>

#include "base/file_watch.h"
#include "inputs/textures.h"
#include "inputs/uniform_syntax.h"
#include "modes/fragment_mode.h"
#include "modes/frame_output.h"
#include "modes/run_input.h"
#include "modes/shader_check.h"
#include "modes/shader_watch.h"
#include "modes/video_writer.h"
#include "program/build_messages.h"
#include "program/program_builder.h"
#include "program/scene_program.h"
#include "program/passes.h"
#include "viewer/keyboard.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "viewer/window_events.h"

namespace {

void tell(const StartUpSteps &stepDone, const char *step) {
    if (stepDone) {
        stepDone(step);
    }
}

bool isFragmentOnly(const Options &options) {
    return options.fragmentOnly;
}

RunPasses pairPasses(const Options &options) {
    return scenePasses(pairStages(options));
}

// How each mode fills the run's passes, a row each: the first row whose chosen says yes (a row
// without one always does).
struct PassFilling {
    bool (*chosen)(const Options &options);
    RunPasses (*passes)(const Options &options);
};
const PassFilling passFillings[] = {
    {isFragmentOnly, fragmentOnlyPasses},
    // The plain run's pair, with whatever options it has.
    {nullptr, pairPasses},
};

RunPasses passesOfRun(const Options &options) {
    for (const PassFilling &row : passFillings) {
        if (row.chosen == nullptr || row.chosen(options)) {
            return row.passes(options);
        }
    }
    return RunPasses();
}

// The first build, of every pass.
void buildFirstProgram(const Options &options) {
    const RunPasses &passes = runPasses();
    if (options.watch) {
        initWatchedPasses(passes);
    } else {
        initPasses(passes, options.plainRun);
    }
}

// A window's callbacks, then what the inputs follow, then --watch's polling.
void startWindowEvents(const Options &options) {
    const WindowEvents &events = windowEvents();
    events.onDisplay(drawFrame);
    events.onReshape(onReshape);
    events.onKeyDown(onKey);
    followInputs(inputsInOrder(), options);
    if (options.watch) {
        startWatching(runPasses());
    }
}

bool wantedBy(const Input &input, const Options &options) {
    return input.wanted == nullptr || input.wanted(options);
}

// An input's hooks, each added to its own list: the order within a list is the inputs'.
void addHooks(const Input &input, const Options &options) {
    if (input.sourceStep != nullptr) {
        addSourceStep(input.sourceStep);
    }
    if (input.beforeLink != nullptr) {
        addBeforeLinkStep(input.beforeLink);
    }
    if (input.afterLink != nullptr) {
        addAfterLinkStep(input.afterLink);
    }
    if (input.checkNote != nullptr) {
        addCheckNoteStep(input.checkNote);
    }
    if (input.beforeScene != nullptr) {
        addBeforeScene(input.beforeScene);
    }
    if (input.beforeDraw != nullptr) {
        addBeforeDraw(input.beforeDraw);
    }
    if (input.drawModel != nullptr) {
        setModelDrawer(input.drawModel);
    }
    if (input.afterFrame != nullptr) {
        addAfterFrame(input.afterFrame);
    }
    if (input.samplesCounted != nullptr) {
        addSamplesCounted(input.samplesCounted);
    }
    if (options.watch && input.watchedFiles != nullptr) {
        for (WatchedInputFile &file : input.watchedFiles()) {
            watchInputFile(file.path, std::move(file.reload));
        }
    }
}

} // namespace

void setUpInputs(const InputList &inputs, const Options &options) {
    for (int i = 0; i < inputs.count; ++i) {
        const Input &input = *inputs.entries[i];
        if (!wantedBy(input, options)) {
            continue;
        }
        if (input.setUp != nullptr) {
            input.setUp(options);
        }
        addHooks(input, options);
    }
}

void followInputs(const InputList &inputs, const Options &options) {
    for (int i = 0; i < inputs.count; ++i) {
        const Input &input = *inputs.entries[i];
        if (input.follow != nullptr && wantedBy(input, options)) {
            input.follow(options);
        }
    }
}

void registerValueWords() {
    // Images are values too: "NAME=@texture FILE" in --uniform and the uniforms files.
    registerTextureSources();
    // A buffer's picture too (fragment-only mode): "NAME=@buffer BUFFER".
    registerValueSource("buffer", "a buffer's name");
}

Started startViewer(int &argc, char **argv, Options &options, const StartUpSteps &stepDone) {
    Started started;
    // The plain run draws the first two paths, as it always has, and says what it left.
    if (options.plainRun && options.paths.size() > 2) {
        std::fprintf(stderr,
                     "shader-viewer: %s ignored: a run takes a vertex and a fragment shader\n",
                     extraPaths(options).c_str());
    }
    if (options.check || options.watch) {
        turnShaderCacheOff();
    }
    // The stream's pictures alone on standard output: the link log goes to standard error.
    std::string problem;
    if (options.render && isStandardOutputStream(options.output) &&
        !reserveStandardOutput(problem)) {
        std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
        return started;
    }
    // What cannot be had ends the run before a window opens.
    const InputList inputs = inputsInOrder();
    for (int i = 0; i < inputs.count; ++i) {
        const Input &input = *inputs.entries[i];
        if (input.beforeContext != nullptr && !input.beforeContext(options, problem)) {
            std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
            return started;
        }
    }
    // The window's context, or EGL's without a display for frames and --check.
    std::string why;
    const Platform *const platform = choosePlatform(options, why);
    if (platform == nullptr) {
        return started;
    }
    switch (platform->createContext(argc, argv, options, why, started.problem)) {
    case ContextStart::made:
        useWindowEvents(*platform->events);
        tell(stepDone, "context");
        break;
    case ContextStart::failed:
        return started;
    case ContextStart::usageError:
        started.outcome = StartOutcome::usageError;
        return started;
    }
    startInContext(options, stepDone);
    started.outcome = StartOutcome::running;
    started.platform = platform;
    return started;
}

void startInContext(const Options &options, const StartUpSteps &stepDone) {
    runPasses() = passesOfRun(options);
    // One input at a time, so that each is told as its set-up ends.
    const InputList inputs = inputsInOrder();
    for (int i = 0; i < inputs.count; ++i) {
        setUpInputs({inputs.entries + i, 1}, options);
        if (wantedBy(*inputs.entries[i], options)) {
            tell(stepDone, inputs.entries[i]->name);
        }
    }
    // --check builds once, its own way, as its ending.
    if (options.check) {
        return;
    }
    buildFirstProgram(options);
    tell(stepDone, "first build");
    if (options.windowRun) {
        startWindowEvents(options);
        tell(stepDone, "window events");
    }
}

int runViewer(const Options &options, const Platform &platform) {
    if (options.check) {
        return runCheck(runPasses());
    }
    if (options.render) {
        return renderFrames(options);
    }
    // Only a platform with a window gets here: frames and --check have ended above.
    platform.runEventLoop();
    return 0;
}
