// The run's programs at start-up: each pass's stages read, built, put in use, its log printed.
#include "program/scene_program.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "program/build_messages.h"
#include "program/program_builder.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "viewer/shader_source.h"

namespace {

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

bool mentionsError(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("error") != std::string::npos;
}

// After a pass's log: the compilers' messages of a build that failed.
void reportStartUpBuild(GLuint program, const Stages &stages, const std::string &log, bool plain) {
    // The plain run goes by the log it printed: a pair that links without remarks has none,
    // and one whose log names no error linked. Only a failed build asks GL for more.
    if (plain && !mentionsError(log)) {
        return;
    }
    if (!plain && linked(program)) {
        return;
    }
    // The compilers' messages only: the link log is the "InfoLog:" block already printed.
    for (const std::string &line : collectBuildMessages(stages, program, false).lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

} // namespace

void initPasses(const RunPasses &passes, bool plain) {
    setFixedFunctionState();
    if (!scene().glslAvailable) {
        return;
    }
    if (passes.beforeBuilds != nullptr) {
        passes.beforeBuilds(true);
    }
    for (const RenderPass &pass : passes.passes) {
        // Every file of a pass is read before any of its shader objects exists.
        Stages stages = pass.stages;
        for (Stage &stage : stages) {
            if (stage.viewersOwn) {
                continue;
            }
            bool whole = true;
            const std::unique_ptr<char[]> text(readTextFile(stage.path.c_str(), whole));
            stage.text = text.get();
            stage.readable = whole;
        }
        const GLuint program = buildForPass(pass, stages);
        adoptForPass(pass, program, true);
        std::string log;
        printInfoLog(program, &log);
        reportStartUpBuild(program, stages, log, plain);
    }
    if (passes.afterBuilds != nullptr) {
        passes.afterBuilds();
    }
}
