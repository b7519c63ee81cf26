// A program as a list of stages, and the table of the kinds of stage.
#include "program/stages.h"

#include <iterator>

// The names are the driver's own in its link logs ("geometry info"): the messages take a log's
// sections to their stage's file by them.
const StageKind stageKinds[] = {
    {GL_VERTEX_SHADER, "vertex", ".vert .vs .vsh .glslv", "vertex vert", 20},
    {GL_TESS_CONTROL_SHADER, "tessellation control", ".tesc .tcs", "tesscontrol tesc", 40},
    {GL_TESS_EVALUATION_SHADER, "tessellation evaluation", ".tese .tes", "tessevaluation tese", 40},
    {GL_GEOMETRY_SHADER, "geometry", ".geom .gs .gsh .glslg", "geometry geom", 32},
    {GL_FRAGMENT_SHADER, "fragment", ".frag .fs .fsh .glslf", "fragment frag", 20},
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

namespace {

// Whether word is one of the space-separated words of list.
bool listHolds(const char *list, const std::string &word) {
    const std::string words = std::string(" ") + list + " ";
    return !word.empty() && word.find(' ') == std::string::npos &&
           words.find(" " + word + " ") != std::string::npos;
}

// One of the pair: its file's path, or a text of one's own.
Stage pairStage(GLenum kind, const std::string &given, bool ownText) {
    Stage stage;
    stage.kind = kind;
    (ownText ? stage.text : stage.path) = given;
    stage.viewersOwn = ownText;
    return stage;
}

Stages pairOf(const std::string &vertex, const std::string &fragment, bool ownTexts) {
    return {pairStage(GL_VERTEX_SHADER, vertex, ownTexts),
            pairStage(GL_FRAGMENT_SHADER, fragment, ownTexts)};
}

} // namespace

const StageKind *stageKindOfPath(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return nullptr;
    }
    const std::string ending = name.substr(dot);
    for (const StageKind &row : stageKinds) {
        if (listHolds(row.extensions, ending)) {
            return &row;
        }
    }
    return nullptr;
}

const StageKind *stageKindOfWord(const std::string &word) {
    for (const StageKind &row : stageKinds) {
        if (listHolds(row.words, word)) {
            return &row;
        }
    }
    return nullptr;
}

std::size_t pipelinePlace(GLenum kind) {
    const StageKind *row = stageKindOf(kind);
    return row == nullptr ? stageKindCount : static_cast<std::size_t>(row - stageKinds);
}

Stages shaderPair(const std::string &vertexPath, const std::string &fragmentPath) {
    return pairOf(vertexPath, fragmentPath, false);
}

Stages shaderTexts(const std::string &vertexText, const std::string &fragmentText) {
    return pairOf(vertexText, fragmentText, true);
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
