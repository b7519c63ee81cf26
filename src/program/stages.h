// A program as a list of stages: each shader's kind, the file its text is read from and the
// text, and the table of the kinds of stage the viewer builds. The plain pair and
// fragment-only mode's passes are two ways of filling such a list.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One kind of stage: its GL enum, its name in messages, the endings of the files that are
// usually of that kind ("" when none), the words --stage KIND=FILE takes for it, and the GL
// version its driver needs (major * 10 + minor). The rows are in the pipeline's order, the order
// a program's stages are attached and its messages are given in. A new kind is a row here.
struct StageKind {
    GLenum kind;
    const char *name;
    const char *extensions;
    const char *words;
    int glVersion;
};
extern const StageKind stageKinds[];
extern const std::size_t stageKindCount;
// The row of kind; null for a kind the table does not have.
const StageKind *stageKindOf(GLenum kind);
// The row whose extensions hold path's ending (".geom" of "spike.geom"), or whose words hold
// word; null when none does.
const StageKind *stageKindOfPath(const std::string &path);
const StageKind *stageKindOfWord(const std::string &word);
// Where kind comes in the pipeline: its row's place in the table.
std::size_t pipelinePlace(GLenum kind);

struct Stage {
    GLenum kind = GL_FRAGMENT_SHADER;
    // The file its text is read from; empty for a text of the viewer's own.
    std::string path;
    // A text of the viewer's own (fragment-only mode's vertex shader), not the user's: it has no
    // file to read, its compile log is never shown, and link messages name the user's files
    // alone. Said apart from the path, which a user may give empty.
    bool viewersOwn = false;
    std::string text;
    // False when its file could not be read whole: it is built from what was read, and its
    // compile log, which would only describe that, is left out of the messages.
    bool readable = true;
    // A text made from another stage's, as fragment-only mode's vertex shader is made for the
    // fragment shader it goes with: madeFrom is given the text of the stage of kind
    // madeFromKind as the source steps prepared it, and returns this stage's text (text above is
    // then not used). Stages it is made from come before it in the build's preparation, not in
    // its list.
    GLenum madeFromKind = 0;
    std::function<std::string(const std::string &prepared)> madeFrom;
};

using Stages = std::vector<Stage>;

// The plain run's pair: a vertex shader and a fragment shader read from their files.
Stages shaderPair(const std::string &vertexPath, const std::string &fragmentPath);
// The same for texts of one's own (no files), for the tests and the benchmark.
Stages shaderTexts(const std::string &vertexText, const std::string &fragmentText);

// The stage of kind in stages; null when it has none.
const Stage *stageOf(const Stages &stages, GLenum kind);
// The file of the stage of kind; null when there is none or its text is the viewer's own.
const char *stagePath(const Stages &stages, GLenum kind);
// The files of the stages not of the viewer's own, in stage order, joined by " and " ("a.vert
// and a.frag"), as the messages name a program.
std::string stageFiles(const Stages &stages);
