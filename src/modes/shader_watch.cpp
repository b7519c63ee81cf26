// --watch: rebuilds the program whenever the content of either shader file changes, and
// keeps the last program that linked on screen.
//
// The files are polled from a GLUT timer on the GL thread rather than watched with inotify:
// polling works the same on every platform, needs no second thread to hand the news to the
// GL context, and asking each file its size and time every 50 ms costs the frame loop nothing
// measurable. Editors save in very different ways (writing in place, truncating then
// writing, writing a temporary file and renaming it over the original, deleting and
// creating); looking at the path's status and content, never at a file handle, catches all
// of them alike.
#include "modes/shader_watch.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "viewer/keyboard.h"
#include "viewer/scene_state.h"
#include "program/program_builder.h"
#include "process/utf8_path.h"
#include "program/shader_check.h"
#include "viewer/scene_setup.h"
#include "program/shader_defines.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned pollMs = 50;
// A change is built once its content has stayed the same for this long, so a file caught
// half written or briefly missing in the middle of a save is never taken for the final one.
// Editors write a file within a millisecond or two; waiting longer only delays the picture.
constexpr auto settleTime = std::chrono::milliseconds(30);
// An empty or missing file is most often a save caught between its truncate or delete and
// its write, a gap a slow disk or a busy machine can stretch well past settleTime. Neither
// ever links (an empty shader has no main), so waiting longer for them changes no picture;
// it only keeps such a save from being built, or reported, twice.
constexpr auto settleEmptyTime = std::chrono::seconds(1);
// While a change settles, both files are read this often.
constexpr unsigned settlePollMs = 10;
// A file's content is read on every poll for this long after its status last changed.
// Comparing content, not times, is what tells a real change from a touch; reading for a while
// also catches a second save that leaves size and time as they were, as on file systems whose
// clock is coarser than the poll (FAT keeps times to 2 s).
constexpr auto readWindow = std::chrono::seconds(3);

struct FileStatus {
    bool exists = false;
    // A pipe, a FIFO, a device or a socket: its text comes once, to start-up's read, and a
    // second read would get what follows it (often nothing at all) or wait for a writer.
    bool readOnce = false;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStatus &other) const {
        return exists == other.exists && readOnce == other.readOnce && size == other.size &&
               time == other.time;
    }
};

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

// A file the shaders read through an option, reloaded whole when its status has settled.
struct InputFile {
    std::string path;
    std::function<InputReload()> reload;
    FileStatus status;
    bool pending = false;
    Clock::time_point changedAt;
    // As for the shaders, the content is read for a while after the status last changed: a
    // second save of the same size within the clock's step leaves the status as it was (the
    // Windows C library keeps file times to the second).
    Clock::time_point readUntil;
    std::string content;
};

// The bytes of an input file, for telling one save from the next; empty when it cannot be
// read, or is larger than is worth reading on every poll (its status alone then tells).
std::string inputContent(const std::string &path, const FileStatus &status) {
    constexpr std::uintmax_t largestCompared = std::uintmax_t{64} << 20;
    if (!status.exists || status.readOnce || status.size > largestCompared) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
std::vector<InputFile> inputs;
// Set by f and cleared by s: a rebuilt program becomes current only while shaders are shown.
bool fixedFunctionChosen = false;
double buildSeconds = 0.0;
// Each start of watching gets a number of its own; a timer left over from an earlier one
// (or from after stopWatching) sees a different number and ends its chain.
int generation = 0;

FileStatus statusOf(const std::string &name) {
    FileStatus status;
    std::error_code error;
    const std::filesystem::path path = filePath(name);
    status.exists = std::filesystem::exists(path, error);
    if (status.exists) {
        status.readOnce = std::filesystem::is_other(path, error);
        status.size = std::filesystem::file_size(path, error);
        if (error) {
            status.size = 0;
        }
        status.time = std::filesystem::last_write_time(path, error);
    }
    return status;
}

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

// Reloads the inputs whose change has settled; true while one is still settling.
bool considerInputs(Clock::time_point now) {
    bool settling = false;
    for (InputFile &input : inputs) {
        const FileStatus status = statusOf(input.path);
        if (!(status == input.status)) {
            input.status = status;
            input.changedAt = now;
            input.pending = true;
            input.readUntil = now + readWindow;
        }
        if (now < input.readUntil) {
            std::string content = inputContent(input.path, status);
            if (content != input.content) {
                input.content = std::move(content);
                input.changedAt = now;
                input.pending = true;
            }
        }
        if (!input.pending) {
            continue;
        }
        const bool empty = !status.exists || status.size == 0;
        if (now - input.changedAt < (empty ? settleEmptyTime : settleTime)) {
            settling = true;
            continue;
        }
        input.pending = false;
        const Clock::time_point start = Clock::now();
        const InputReload result = input.reload();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::fprintf(stderr, "shader-viewer: %s changed: %s (load %.1f ms)\n", input.path.c_str(),
                     result.outcome.c_str(), seconds * 1e3);
        for (const std::string &line : result.lines) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    return settling;
}

void poll(int value) {
    if (value != generation) {
        return;
    }
    const Clock::time_point now = Clock::now();
    for (WatchedFile &file : watched) {
        const FileStatus status = statusOf(file.path);
        if (!(status == file.status)) {
            file.status = status;
            file.readUntil = now + readWindow;
        }
        if (now < file.readUntil) {
            readInto(file, now);
        }
    }
    const bool rebuilding = considerRebuild(now);
    const bool settling = considerInputs(now) || rebuilding;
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
        file.status = statusOf(file.path);
        file.readUntil = now + readWindow;
        readInto(file, now);
        // GL holds the text --define's lines went into; the file holds it without them.
        if (shaderDefinesGiven() && withDefines(file.content) == file.built) {
            file.built = file.content;
        }
        file.contentSince = now;
    }
    for (InputFile &input : inputs) {
        input.status = statusOf(input.path);
        input.pending = false;
        input.content = inputContent(input.path, input.status);
        input.readUntil = now + readWindow;
    }
    glutKeyboardFunc(onWatchedKey);
    ++generation;
    glutTimerFunc(pollMs, poll, generation);
}

void watchInputFile(const std::string &path, std::function<InputReload()> reload) {
    InputFile input;
    input.path = path;
    input.reload = std::move(reload);
    inputs.push_back(std::move(input));
}

void stopWatching() {
    ++generation;
}

double lastBuildSeconds() {
    return buildSeconds;
}
