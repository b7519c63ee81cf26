// The messages of a build in editor form, as --check and --watch report them, and the notes
// the inputs add to a check.
#include "program/build_messages.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/compiler_log.h"
#include "program/shader_includes.h"
#include "base/run.h"

namespace {

struct CheckNotes {
    std::vector<CheckNoteStep> checkNoteSteps;
};

CheckNotes &checkNotes() {
    return runPart<CheckNotes>();
}

std::string shaderLog(GLuint shader) {
    return objectText(shader, GL_INFO_LOG_LENGTH, glGetShaderiv, glGetShaderInfoLog);
}

std::string programLog(GLuint program) {
    return objectText(program, GL_INFO_LOG_LENGTH, glGetProgramiv, glGetProgramInfoLog);
}

bool skipNumber(const std::string &line, size_t &at) {
    const size_t start = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        ++at;
    }
    return at > start;
}

// Whether an editor-form line for file reports an error: FILE[:LINE[:COLUMN]]: error: ...
bool isErrorLine(const std::string &line, const std::string &file) {
    if (line.compare(0, file.size(), file) != 0) {
        return false;
    }
    size_t at = file.size();
    for (int field = 0; field < 2; ++field) {
        size_t next = at + 1;
        if (next < line.size() && line[at] == ':' && skipNumber(line, next)) {
            at = next;
        }
    }
    return line.compare(at, 9, ": error: ") == 0 || line.compare(at, 8, ": error:") == 0;
}

void append(BuildMessages &messages, const std::vector<std::string> &lines) {
    messages.lines.insert(messages.lines.end(), lines.begin(), lines.end());
}

// A shader's compile log in editor form, each message named by the file and line its text came
// from: the shader's own, or an included file's.
std::vector<std::string> compileMessages(const char *path, GLuint shader) {
    const std::string log = shaderLog(shader);
    if (log.empty()) {
        return {};
    }
    // Without #line directives (included files, the prelude, --define's lines) every line is
    // the file's own; with them, the directives say whose it is, for Mesa's preprocessor too.
    const std::string compiled =
        objectText(shader, GL_SHADER_SOURCE_LENGTH, glGetShaderiv, glGetShaderSource);
    if (compiled.find("#line") == std::string::npos) {
        return editorFormLines(log, {path});
    }
    const SourceNames names = sourceNamesOf(path);
    const std::vector<LineRun> runs = lineRunsOf(compiled);
    const LinePlacer placer = [&](long line, long source, bool preprocessor, std::string &file,
                                  long &ownLine) {
        const SourcePlace place = placeOfLine(runs, names, line, source, preprocessor);
        file = place.file;
        ownLine = place.line;
    };
    return editorFormLines(log, {path}, placer);
}

} // namespace

void turnShaderCacheOff() {
    const char name[] = "MESA_SHADER_CACHE_DISABLE";
    if (std::getenv(name) != nullptr) {
        return;
    }
#ifdef _WIN32
    _putenv_s(name, "true");
#else
    setenv(name, "true", 0);
#endif
}

std::string objectText(GLuint object, GLenum lengthName,
                       void(GLAPIENTRY *getLength)(GLuint, GLenum, GLint *),
                       void(GLAPIENTRY *getText)(GLuint, GLsizei, GLsizei *, GLchar *)) {
    GLint length = 0;
    getLength(object, lengthName, &length);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    getText(object, length, &written, text.data());
    text.resize(static_cast<size_t>(written));
    return text;
}

std::vector<HeldShader> attachedShaders(GLuint program) {
    std::vector<GLuint> shaders(stageKindCount, 0);
    GLsizei count = 0;
    glGetAttachedShaders(program, static_cast<GLsizei>(shaders.size()), &count, shaders.data());
    std::vector<HeldShader> held;
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        glGetShaderiv(shaders[static_cast<size_t>(i)], GL_SHADER_TYPE, &type);
        held.push_back({static_cast<GLenum>(type), shaders[static_cast<size_t>(i)]});
    }
    return held;
}

GLuint heldShader(const std::vector<HeldShader> &held, GLenum kind) {
    for (const HeldShader &one : held) {
        if (one.kind == kind) {
            return one.shader;
        }
    }
    return 0;
}

BuildMessages collectBuildMessages(const Stages &stages, GLuint program, bool linkLog) {
    const std::vector<HeldShader> held = attachedShaders(program);
    BuildMessages messages;
    std::vector<std::string> linkFiles;
    std::vector<GLenum> linkKinds;
    for (const Stage &stage : stages) {
        if (stage.viewersOwn) {
            continue;
        }
        linkFiles.push_back(stage.path);
        linkKinds.push_back(stage.kind);
        const GLuint shader = stage.readable ? heldShader(held, stage.kind) : 0;
        if (shader == 0) {
            continue;
        }
        const std::vector<std::string> lines = compileMessages(stage.path.c_str(), shader);
        append(messages, lines);
        // A message in an included file is under that file's name.
        const std::vector<std::string> files = sourceNamesOf(stage.path).files;
        for (const std::string &line : lines) {
            messages.errors +=
                std::any_of(files.begin(), files.end(),
                            [&](const std::string &file) { return isErrorLine(line, file); })
                    ? 1
                    : 0;
        }
    }
    if (!linkLog || linkFiles.empty()) {
        return messages;
    }
    const std::string log = programLog(program);
    append(messages, editorFormLines(log, linkFiles, nullptr, linkKinds));
    // Counted under one name, so that a message naming several files counts once.
    for (const std::string &line : editorFormLines(log, {linkFiles[0]})) {
        messages.errors += isErrorLine(line, linkFiles[0]) ? 1 : 0;
    }
    return messages;
}

void addCheckNoteStep(CheckNoteStep step) {
    checkNotes().checkNoteSteps.push_back(step);
}

void addCheckNotes(GLuint program, const Stages &stages) {
    for (const CheckNoteStep step : checkNotes().checkNoteSteps) {
        step(program, stages);
    }
}
