// A run as a list of passes, and which pass each program draws.
#include "program/passes.h"

#include <algorithm>

#include "base/run.h"
#include "program/program_builder.h"

namespace {

// The programs of the passes, by the pass each draws; and whether there are several passes.
struct PassPrograms {
    std::vector<ProgramPass> programs;
    bool many = false;
};

PassPrograms &programsByPass() {
    return runPart<PassPrograms>();
}

// The passes start-up filled; their stages and texts live as long as the run.
struct FilledPasses {
    RunPasses run;
};

} // namespace

RenderPass scenePass(const Stages &stages) {
    RenderPass pass;
    pass.stages = stages;
    return pass;
}

GLuint buildForPass(const RenderPass &pass, const Stages &stages) {
    return pass.build ? pass.build(stages) : compileAndLink(stages);
}

bool adoptForPass(const RenderPass &pass, GLuint program, bool makeCurrent) {
    if (pass.adopt) {
        return pass.adopt(program, makeCurrent);
    }
    adoptProgram(program, makeCurrent);
    return true;
}

RunPasses scenePasses(const Stages &stages) {
    RunPasses run;
    run.passes = {scenePass(stages)};
    return run;
}

RunPasses &runPasses() {
    return runPart<FilledPasses>().run;
}

void setProgramPass(GLuint program, const std::string &pass) {
    forgetProgramPass(program);
    programsByPass().programs.push_back({program, pass});
}

void forgetProgramPass(GLuint program) {
    std::vector<ProgramPass> &programs = programsByPass().programs;
    programs.erase(
        std::remove_if(programs.begin(), programs.end(),
                       [&](const ProgramPass &entry) { return entry.program == program; }),
        programs.end());
}

std::string programPass(GLuint program) {
    for (const ProgramPass &entry : programsByPass().programs) {
        if (entry.program == program) {
            return entry.pass;
        }
    }
    return "image";
}

const std::vector<ProgramPass> &programPasses() {
    return programsByPass().programs;
}

void setManyPasses(bool many) {
    programsByPass().many = many;
}

bool onePass() {
    return !programsByPass().many;
}

std::vector<GLuint> passPrograms() {
    std::vector<GLuint> programs;
    for (const ProgramPass &entry : programsByPass().programs) {
        GLint linked = GL_FALSE;
        glGetProgramiv(entry.program, GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE) {
            programs.push_back(entry.program);
        }
    }
    return programs;
}
