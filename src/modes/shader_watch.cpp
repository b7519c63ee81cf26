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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/file_watch.h"
#include "base/source_file.h"
#include "program/build_messages.h"
#include "program/shader_defines.h"
#include "viewer/keyboard.h"
#include "viewer/message_overlay.h"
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
// program does not link. Returns the status line without the program's name.
std::string reportBuild(const std::string &subject, bool linked, const BuildMessages &messages,
                        const char *otherwise, double seconds) {
    std::string outcome = "ok";
    if (!linked) {
        outcome = messages.errors == 0 ? std::string("does not link")
                                       : std::to_string(messages.errors) +
                                             (messages.errors == 1 ? " error" : " errors");
        outcome += otherwise;
    }
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%.1f", seconds * 1e3);
    std::string status = subject + ": " + outcome + " (build " + milliseconds + " ms)";
    std::fprintf(stderr, "shader-viewer: %s\n", status.c_str());
    for (const std::string &line : messages.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return status;
}

// The band shows this many messages; the rest are on standard error.
constexpr size_t overlayMessages = 4;

// The line of a watched file that message ("FILE:LINE[:COLUMN]: ...") points at, and the
// column; false when it names no line of either file.
bool sourceLineOf(const std::string &message, std::string &text, int &column) {
    for (const WatchedFile &file : watched) {
        if (message.compare(0, file.path.size() + 1, file.path + ":") != 0) {
            continue;
        }
        const char *at = message.c_str() + file.path.size() + 1;
        char *end = nullptr;
        const long line = std::strtol(at, &end, 10);
        if (end == at || *end != ':' || line < 1) {
            continue;
        }
        column = 0;
        const char *afterLine = end + 1;
        const long given = std::strtol(afterLine, &end, 10);
        if (end != afterLine && *end == ':' && given > 0 && given < 100000) {
            column = static_cast<int>(given);
        }
        size_t start = 0;
        for (long skipped = 1; skipped < line && start != std::string::npos; ++skipped) {
            start = file.content.find('\n', start);
            start = start == std::string::npos ? start : start + 1;
        }
        if (start == std::string::npos || start >= file.content.size()) {
            continue;
        }
        text = file.content.substr(start, file.content.find('\n', start) - start);
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        return true;
    }
    return false;
}

bool isError(const std::string &message) {
    return message.find(": error:") != std::string::npos;
}

// Over the picture while the last build failed: its status line, then its first errors (or,
// when the driver gave none, its first messages), each with the source line it points at.
void showFailedBuild(const std::string &status, const BuildMessages &messages) {
    std::vector<OverlayLine> lines = {{OverlayText::heading, status}};
    const bool anyError =
        messages.errors > 0 && std::any_of(messages.lines.begin(), messages.lines.end(), isError);
    size_t chosen = 0;
    size_t left = 0;
    for (const std::string &message : messages.lines) {
        if (anyError && !isError(message)) {
            continue;
        }
        if (chosen == overlayMessages) {
            ++left;
            continue;
        }
        ++chosen;
        lines.push_back({isError(message) ? OverlayText::error : OverlayText::other, message});
        std::string source;
        int column = 0;
        if (sourceLineOf(message, source, column)) {
            lines.push_back({OverlayText::source, source, column});
        }
    }
    if (left > 0) {
        lines.push_back(
            {OverlayText::other, "... " + std::to_string(left) + " more on standard error"});
    }
    showMessageOverlay(std::move(lines));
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
    const std::string status = reportBuild(names + " changed", linked, messages,
                                           ", the last good program stays", buildSeconds);
    if (linked) {
        hideMessageOverlay();
        replaceProgram(program);
    } else {
        showFailedBuild(status, messages);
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
    const bool linked = linkedProgram(program);
    const std::string status =
        reportBuild(std::string(vertexPath) + " and " + fragmentPath + " built at start-up", linked,
                    messages, ", the fixed-function teapot is shown until a save links", seconds);
    if (!linked) {
        showFailedBuild(status, messages);
    }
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
