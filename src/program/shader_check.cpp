// --check: builds the pair once and reports the compiler's messages in editor form, and the
// pieces --watch shares with it.
#include "program/shader_check.h"

#include <cstdio>
#include <cstdlib>

#include "inputs/input_report.h"
#include "inputs/uniform_inputs.h"
#include "program/compiler_log.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "process/source_file.h"

namespace {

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

} // namespace

void keepCompilerWarnings() {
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

bool readWholeSource(const char *path, std::string &text, std::string &reason) {
    // With the loader's limits: a FIFO or a device must not hold the frame loop either.
    if (readBoundedFile(path, text, reason) != FileRead::whole) {
        text.clear();
        return false;
    }
    if (!text.empty() && text.back() != '\n') {
        text += '\n';
    }
    return true;
}

void attachedShaders(GLuint program, GLuint &vertexShader, GLuint &fragmentShader) {
    GLuint shaders[2] = {0, 0};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    vertexShader = fragmentShader = 0;
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        (type == GL_VERTEX_SHADER ? vertexShader : fragmentShader) = shaders[i];
    }
}

BuildMessages collectBuildMessages(const char *vertexPath, GLuint vertexShader,
                                   const char *fragmentPath, GLuint fragmentShader,
                                   GLuint program) {
    BuildMessages messages;
    const struct {
        const char *path;
        GLuint shader;
    } shaders[] = {{vertexPath, vertexShader}, {fragmentPath, fragmentShader}};
    for (const auto &s : shaders) {
        if (s.shader == 0) {
            continue;
        }
        const std::vector<std::string> lines = editorFormLines(shaderLog(s.shader), {s.path});
        append(messages, lines);
        for (const std::string &line : lines) {
            messages.errors += isErrorLine(line, s.path) ? 1 : 0;
        }
    }
    const std::string log = programLog(program);
    append(messages, editorFormLines(log, {vertexPath, fragmentPath}));
    // Counted under one name, so that a message naming both files counts once.
    for (const std::string &line : editorFormLines(log, {vertexPath})) {
        messages.errors += isErrorLine(line, vertexPath) ? 1 : 0;
    }
    return messages;
}

int runCheck(const char *vertexPath, const char *fragmentPath) {
    // Each file is read once: a pipe or a FIFO (a generator's output, as process
    // substitution gives it) yields its text to the first read only, so the text read here
    // is the one built.
    bool readable[2] = {true, true};
    std::string texts[2];
    const char *paths[2] = {vertexPath, fragmentPath};
    for (int i = 0; i < 2; ++i) {
        std::string reason;
        readable[i] = readWholeSource(paths[i], texts[i], reason);
        if (!readable[i]) {
            std::fprintf(stderr, "shader-viewer: cannot read %s: %s\n", paths[i], reason.c_str());
        }
    }
    // Without GLSL there is nothing to build; checkGlslSupport has said why.
    if (!glslAvailable) {
        return 1;
    }
    // initScene's steps, in its order, with these texts for its reads: the same GL calls as
    // start-up makes, and standard output gets the same "InfoLog:" block. A file that cannot
    // be read whole is built as an empty text, as the loader reads a file it cannot open; the
    // part before a read error, which the loader would build, is not.
    setFixedFunctionState();
    buildShaderProgram(texts[0].c_str(), texts[1].c_str());
    printProgramLog();
    // The per-shader logs come from the shaders attached to the program; these queries only
    // read what the build left behind (it never deletes or detaches its shaders).
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    attachedShaders(shaderProgram, vertexShader, fragmentShader);
    const BuildMessages messages =
        collectBuildMessages(vertexPath, readable[0] ? vertexShader : 0, fragmentPath,
                             readable[1] ? fragmentShader : 0, shaderProgram);
    for (const std::string &line : messages.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    noteUnsetUniforms(shaderProgram, vertexPath, fragmentPath);
    GLint linked = GL_FALSE;
    glGetProgramiv(shaderProgram, GL_LINK_STATUS, &linked);
    // The inputs' errors (an image that cannot be loaded, a value that does not fit) fail the
    // check too; they were said as they were found.
    return linked == GL_TRUE && readable[0] && readable[1] && inputErrorCount() == 0 ? 0 : 1;
}
