// The scene's program at start-up: its stages read, built, made current, its log printed.
#include "program/scene_program.h"

#include <memory>

#include "base/run.h"
#include "program/program_builder.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "viewer/shader_source.h"

namespace {

// The stages as read live as long as the run; freeing them touches no GL.
struct SceneSources {
    StartUpBuild startUp;
};

SceneSources &sceneSources() {
    return runPart<SceneSources>();
}

} // namespace

void buildShaderProgram(const Stages &stages) {
    // Compile and link results are not examined: the program's log is the one report.
    adoptProgram(compileAndLink(stages), true);
}

void initScene(const Stages &stages) {
    setFixedFunctionState();
    if (!scene().glslAvailable) {
        return;
    }
    // Every file is read before any shader object exists.
    StartUpBuild &startUp = sceneSources().startUp;
    startUp.stages = stages;
    for (Stage &stage : startUp.stages) {
        if (stage.viewersOwn) {
            continue;
        }
        bool whole = true;
        const std::unique_ptr<char[]> text(readTextFile(stage.path.c_str(), whole));
        stage.text = text.get();
        stage.readable = whole;
    }
    buildShaderProgram(startUp.stages);
    printProgramLog(&startUp.log);
}

const StartUpBuild &startUpBuild() {
    return sceneSources().startUp;
}
