// A program as a list of stages, and the table of the kinds of stage.
#include "program/stages.h"

#include <iterator>

const StageKind stageKinds[] = {
    {GL_VERTEX_SHADER, "vertex", ".vert .vs .vsh .glslv"},
    {GL_FRAGMENT_SHADER, "fragment", ".frag .fs .fsh .glslf"},
};
// Taken from the array itself, so a new row is counted without another edit; the header declares
// the array without a size, so other files cannot work it out.
const std::size_t stageKindCount = std::size(stageKinds);

// The result points into the static table, so it stays valid and must not be freed.
const StageKind *stageKindOf(GLenum kind) {
    for (const StageKind &row : stageKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

namespace {

// One of the pair: its file's path, or a text of one's own.
Stage pairStage(GLenum kind, const std::string &given, bool ownText) {
    Stage stage;
    stage.kind = kind;
    (ownText ? stage.text : stage.path) = given;
    // Set from the flag, not from which member is filled, so an empty text still counts as a text
    // and an empty path as a path.
    stage.viewersOwn = ownText;
    return stage;
}

Stages pairOf(const std::string &vertex, const std::string &fragment, bool ownTexts) {
    return {pairStage(GL_VERTEX_SHADER, vertex, ownTexts),
            pairStage(GL_FRAGMENT_SHADER, fragment, ownTexts)};
}

} // namespace

Stages shaderPair(const std::string &vertexPath, const std::string &fragmentPath) {
    return pairOf(vertexPath, fragmentPath, false);
}

Stages shaderTexts(const std::string &vertexText, const std::string &fragmentText) {
    return pairOf(vertexText, fragmentText, true);
}

// The first match wins if a kind occurs twice. The pointer is into the caller's list and dangles
// once that list is changed or destroyed.
const Stage *stageOf(const Stages &stages, GLenum kind) {
    for (const Stage &stage : stages) {
        if (stage.kind == kind) {
            return &stage;
        }
    }
    return nullptr;
}

// Borrowed from the stage's path, so it lasts no longer than that string; an empty path gives "",
// not null.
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
