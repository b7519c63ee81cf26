// A program as a list of stages, and the table of the kinds of stage.
#include "program/stages.h"

#include <iterator>

const StageKind stageKinds[] = {
    {GL_VERTEX_SHADER, "vertex", ".vert .vs .vsh .glslv"},
    {GL_FRAGMENT_SHADER, "fragment", ".frag .fs .fsh .glslf"},
};
const std::size_t stageKindCount = std::size(stageKinds);

const StageKind *stageKindOf(GLenum kind) {
    for (const StageKind &row : stageKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

Stages shaderPair(const std::string &vertexPath, const std::string &fragmentPath) {
    Stages stages(2);
    stages[0].kind = GL_VERTEX_SHADER;
    stages[0].path = vertexPath;
    stages[1].kind = GL_FRAGMENT_SHADER;
    stages[1].path = fragmentPath;
    return stages;
}

Stages shaderTexts(const std::string &vertexText, const std::string &fragmentText) {
    Stages stages(2);
    stages[0].kind = GL_VERTEX_SHADER;
    stages[0].text = vertexText;
    stages[0].viewersOwn = true;
    stages[1].kind = GL_FRAGMENT_SHADER;
    stages[1].text = fragmentText;
    stages[1].viewersOwn = true;
    return stages;
}

const Stage *stageOf(const Stages &stages, GLenum kind) {
    for (const Stage &stage : stages) {
        if (stage.kind == kind) {
            return &stage;
        }
    }
    return nullptr;
}

const char *stagePath(const Stages &stages, GLenum kind) {
    const Stage *stage = stageOf(stages, kind);
    return stage == nullptr || stage->viewersOwn ? nullptr : stage->path.c_str();
}

std::string stageFiles(const Stages &stages) {
    std::string names;
    for (const Stage &stage : stages) {
        if (!stage.viewersOwn) {
            names += (names.empty() ? "" : " and ") + stage.path;
        }
    }
    return names;
}
