// --check: builds the run's passes once and reports the compiler's messages in editor form.
#include "modes/shader_check.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/source_file.h"
#include "inputs/input_report.h"
#include "program/build_messages.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

int runCheck(const RunPasses &passes) {
    // Each file is read once: a pipe or a FIFO (a generator's output, as process
    // substitution gives it) yields its text to the first read only, so the text read here
    // is the one built.
    std::vector<Stages> stagesRead;
    bool allRead = true;
    for (const RenderPass &pass : passes.passes) {
        Stages stages = pass.stages;
        for (Stage &stage : stages) {
            if (stage.viewersOwn) {
                continue;
            }
            std::string reason;
            stage.readable = readWholeSource(stage.path.c_str(), stage.text, reason);
            if (!stage.readable) {
                std::fprintf(stderr, "shader-viewer: cannot read %s: %s\n", stage.path.c_str(),
                             reason.c_str());
                // Built as an empty text, as the loader reads a file it cannot open; the part
                // before a read error, which the loader would build, is not.
                allRead = false;
            }
        }
        stagesRead.push_back(stages);
    }
    // Without GLSL there is nothing to build; checkGlslSupport has said why.
    if (!scene().glslAvailable) {
        return 1;
    }
    if (passes.beforeBuilds != nullptr) {
        passes.beforeBuilds(true);
    }
    // initPasses' steps, in its order, with these texts for its reads: the same GL calls as
    // start-up makes, and standard output gets the same "InfoLog:" blocks.
    setFixedFunctionState();
    bool allLinked = true;
    for (std::size_t i = 0; i < passes.passes.size(); ++i) {
        const RenderPass &pass = passes.passes[i];
        const Stages &stages = stagesRead[i];
        const GLuint program = buildForPass(pass, stages);
        adoptForPass(pass, program, true);
        printInfoLog(program);
        // The per-shader logs come from the shaders attached to the program; these queries
        // only read what the build left behind (it never deletes or detaches its shaders).
        const BuildMessages messages = collectBuildMessages(stages, program);
        for (const std::string &line : messages.lines) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        addCheckNotes(program, stages);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        allLinked = allLinked && linked == GL_TRUE;
    }
    if (passes.afterBuilds != nullptr) {
        passes.afterBuilds();
    }
    // The inputs' errors (an image that cannot be loaded, a value that does not fit) fail the
    // check too; they were said as they were found.
    return allLinked && allRead && inputErrorCount() == 0 ? 0 : 1;
}
