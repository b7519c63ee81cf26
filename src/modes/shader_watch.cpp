// --watch: rebuilds the program whenever the content of either shader file changes, and
// keeps the last program that linked on screen.
//
// The files are polled from a GLUT timer on the GL thread rather than watched with inotify:
// polling works the same on every platform, needs no second thread to hand the news to the
// GL context, and asking each file its size and time every 50 ms costs the frame loop nothing
// measurable. The pair is looked at as the other watched files are (base/file_watch.h), by
// status and content, so every way an editor saves is seen alike.
#include "modes/shader_watch.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/file_watch.h"
#include "base/source_file.h"
#include "program/build_messages.h"
#include "program/shader_defines.h"
#include "viewer/keyboard.h"
#include "viewer/program_builder.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

namespace {

using Clock = WatchClock;

constexpr unsigned pollMs = 50;
// While a change settles, both files are read this often.
constexpr unsigned settlePollMs = 10;

struct WatchedFile {
    std::string path;
    FileStatus status;
    Clock::time_point readUntil;
    // The last read: whether it succeeded, why not, and the text the compiler would see.
    bool readable = true;
    std::string reason;
    std::string content;
    // When the last read first saw this content (or this failure).
    Clock::time_point contentSince;
    // What the program on screen, or the last build tried, was compiled from.
    std::string built;
    // An unreadable file is reported once, not on every poll.
    bool reportedUnreadable = false;
};

WatchedFile watched[2];

// Set by f and cleared by s: a rebuilt program becomes current only while shaders are shown.
bool fixedFunctionChosen = false;
double buildSeconds = 0.0;
// Each start of watching gets a number of its own; a timer left over from an earlier one
// (or from after stopWatching) sees a different number and ends its chain.
int generation = 0;

void readInto(WatchedFile &file, Clock::time_point now) {
    if (file.status.readOnce) {
        return;
    }
    std::string text;
    std::string reason;
    const bool readable = readWholeSource(file.path.c_str(), text, reason);
    // The compiler gets a NUL-terminated string: it never sees what follows a NUL.
    text.resize(std::char_traits<char>::length(text.c_str()));
    if (readable != file.readable || text != file.content) {
        file.readable = readable;
        file.reason = reason;
        file.content = text;
        file.contentSince = now;
    }
    if (readable) {
        file.reportedUnreadable = false;
    }
}

// The program and the shaders attached to it. The shaders initScene made are never flagged
// for deletion, so they are deleted here explicitly.
void deleteProgramAndShaders(GLuint program) {
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    attachedShaders(program, vertexShader, fragmentShader);
    for (const GLuint shader : {vertexShader, fragmentShader}) {
        if (shader != 0) {
            glDeleteShader(shader);
        }
    }
    glDeleteProgram(program);
}

void replaceProgram(GLuint program) {
    const GLuint old = shaderProgram;
    adoptProgram(program, !fixedFunctionChosen);
    deleteProgramAndShaders(old);
}

std::string changedFiles() {
    std::string names;
    for (const WatchedFile &file : watched) {
        if (file.content != file.built) {
            names += (names.empty() ? "" : " and ") + file.path;
        }
    }
    return names;
}

// The status line of a build and its messages. subject is what was built and why ("FILE
// changed", "FILE and FILE built at start-up"); otherwise says what is on screen when the
// program does not link.
void reportBuild(const std::string &subject, bool linked, const BuildMessages &messages,
                 const char *otherwise, double seconds) {
    std::string outcome = "ok";
    if (!linked) {
        outcome = messages.errors == 0 ? std::string("does not link")
                                       : std::to_string(messages.errors) +
                                             (messages.errors == 1 ? " error" : " errors");
        outcome += otherwise;
    }
    std::fprintf(stderr, "shader-viewer: %s: %s (build %.1f ms)\n", subject.c_str(),
                 outcome.c_str(), seconds * 1e3);
    for (const std::string &line : messages.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

bool linkedProgram(GLuint program) {
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void rebuild() {
    const std::string names = changedFiles();
    const Clock::time_point start = Clock::now();
    const GLuint program = compileAndLink(watched[0].content.c_str(), watched[1].content.c_str());
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    attachedShaders(program, vertexShader, fragmentShader);
    const bool linked = linkedProgram(program);
    buildSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (WatchedFile &file : watched) {
        file.built = file.content;
    }

    const BuildMessages messages = collectBuildMessages(
        watched[0].path.c_str(), vertexShader, watched[1].path.c_str(), fragmentShader, program);
    reportBuild(names + " changed", linked, messages, ", the last good program stays",
                buildSeconds);
    if (linked) {
        replaceProgram(program);
    } else {
        deleteProgramAndShaders(program);
    }
}

void reportUnreadable(WatchedFile &file) {
    std::fprintf(stderr, "shader-viewer: cannot read %s: %s; waiting for it\n", file.path.c_str(),
                 file.reason.c_str());
    file.reportedUnreadable = true;
}

bool needsAttention(const WatchedFile &file) {
    return file.readable ? file.content != file.built : !file.reportedUnreadable;
}

// Builds when a change has settled; true while one is still settling.
bool considerRebuild(Clock::time_point now) {
    bool pending = false;
    for (const WatchedFile &file : watched) {
        pending = pending || needsAttention(file);
    }
    if (!pending) {
        return false;
    }
    // Both files are read again before a build, the quiet one too.
    for (WatchedFile &file : watched) {
        if (now >= file.readUntil) {
            readInto(file, now);
        }
    }
    for (const WatchedFile &file : watched) {
        const bool empty = !file.readable || file.content.empty();
        if (now - file.contentSince < (empty ? settleEmptyTime : settleTime)) {
            return true;
        }
    }
    bool readable = true;
    for (WatchedFile &file : watched) {
        if (!file.readable) {
            readable = false;
            if (!file.reportedUnreadable) {
                reportUnreadable(file);
            }
        }
    }
    if (readable && !changedFiles().empty()) {
        rebuild();
    }
    return false;
}

void poll(int value) {
    if (value != generation) {
        return;
    }
    const Clock::time_point now = Clock::now();
    for (WatchedFile &file : watched) {
        const FileStatus status = fileStatus(file.path);
        if (!(status == file.status)) {
            file.status = status;
            file.readUntil = now + readWindow;
        }
        if (now < file.readUntil) {
            readInto(file, now);
        }
    }
    const bool rebuilding = considerRebuild(now);
    const bool settling = pollWatchedFiles(now) || rebuilding;
    glutTimerFunc(settling ? settlePollMs : pollMs, poll, generation);
}

void onWatchedKey(unsigned char key, int x, int y) {
    if (key == 'f') {
        fixedFunctionChosen = true;
    } else if (key == 's') {
        fixedFunctionChosen = false;
    }
    onKey(key, x, y);
}

} // namespace

void initWatchedScene(const char *vertexPath, const char *fragmentPath) {
    setFixedFunctionState();
    if (!glslAvailable) {
        return;
    }
    // Both files are read, as a rebuild reads them, before any shader object exists. Each
    // once: a pipe or a FIFO gives its text to the first read only.
    const char *paths[2] = {vertexPath, fragmentPath};
    for (int i = 0; i < 2; ++i) {
        WatchedFile &file = watched[i];
        file.path = paths[i];
        file.readable = readWholeSource(paths[i], file.content, file.reason);
        file.content.resize(std::char_traits<char>::length(file.content.c_str()));
        if (!file.readable) {
            reportUnreadable(file);
        }
    }
    const Clock::time_point start = Clock::now();
    const GLuint program = compileAndLink(watched[0].content.c_str(), watched[1].content.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The shaders' logs as a rebuild reports them; a file not read has none worth reading.
    GLuint shaders[2] = {0, 0};
    attachedShaders(program, shaders[0], shaders[1]);
    const BuildMessages messages =
        collectBuildMessages(vertexPath, watched[0].readable ? shaders[0] : 0, fragmentPath,
                             watched[1].readable ? shaders[1] : 0, program);
    reportBuild(std::string(vertexPath) + " and " + fragmentPath + " built at start-up",
                linkedProgram(program), messages,
                ", the fixed-function teapot is shown until a save links", seconds);
    // Adopted after the status line, as a rebuild's program is: what its inputs then say (a
    // value that does not fit) follows the line it belongs to.
    adoptProgram(program, true);
    printProgramLog();
}

void startWatching(const char *vertexPath, const char *fragmentPath) {
    if (!glslAvailable) {
        std::fputs("shader-viewer: --watch: without GLSL there is no program to rebuild\n", stderr);
        return;
    }
    // What start-up compiled, as GL holds it: a change made between start-up's read and now
    // is then seen as one.
    GLuint shaders[2] = {0, 0};
    attachedShaders(shaderProgram, shaders[0], shaders[1]);
    const char *paths[2] = {vertexPath, fragmentPath};
    const Clock::time_point now = Clock::now();
    for (int i = 0; i < 2; ++i) {
        WatchedFile &file = watched[i];
        file.path = paths[i];
        file.built = shaders[i] != 0 ? objectText(shaders[i], GL_SHADER_SOURCE_LENGTH,
                                                  glGetShaderiv, glGetShaderSource)
                                     : std::string();
        // Unless read again below, the file holds what start-up built.
        file.content = file.built;
        file.readable = true;
        file.status = fileStatus(file.path);
        file.readUntil = now + readWindow;
        readInto(file, now);
        // GL holds the text --define's lines went into; the file holds it without them.
        if (shaderDefinesGiven() && withDefines(file.content) == file.built) {
            file.built = file.content;
        }
        file.contentSince = now;
    }
    startWatchingFiles(now);
    glutKeyboardFunc(onWatchedKey);
    ++generation;
    glutTimerFunc(pollMs, poll, generation);
}

void stopWatching() {
    ++generation;
}

double lastBuildSeconds() {
    return buildSeconds;
}
