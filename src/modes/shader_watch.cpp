// --watch: rebuilds a program whenever the content of one of its files changes, and keeps the
// last program that linked in use.
//
// The files are polled from the window's timer on the GL thread rather than watched with inotify:
// polling works the same on every platform, needs no second thread to hand the news to the
// GL context, and asking each file its size and time every 50 ms costs the frame loop nothing
// measurable. The shaders are looked at as the other watched files are (base/file_watch.h), by
// status and content, so every way an editor saves is seen alike. A program's files are its
// shaders' and the files they include (program/shader_includes.h), as its last build read them:
// a file included by two programs rebuilds both.
#include "modes/shader_watch.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/file_watch.h"
#include "base/run.h"
#include "base/source_file.h"
#include "inputs/uniform_inputs.h"
#include "inputs/uniform_sources.h"
#include "program/build_messages.h"
#include "program/shader_includes.h"
#include "viewer/keyboard.h"
#include "viewer/message_overlay.h"
#include "program/program_builder.h"
#include "program/passes.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "viewer/window_events.h"

namespace {

using Clock = WatchClock;

constexpr unsigned pollMs = 50;
// While a change settles, the files are read this often.
constexpr unsigned settlePollMs = 10;

struct WatchedFile {
    FileStatus status;
    Clock::time_point readUntil;
    // The last read: whether it succeeded, why not, and the text the compiler would see.
    bool readable = true;
    std::string reason;
    std::string content;
    // When the last read first saw this content (or this failure).
    Clock::time_point contentSince;
    // An unreadable shader is reported once, not on every poll.
    bool reportedUnreadable = false;
    // Read at start-up already, for a program before (two passes of one file).
    bool read = false;
};

// What one build of a program was made from: a file's text, or that it could not be read.
struct BuiltFrom {
    bool readable = true;
    std::string text;
};

struct Program {
    // Its pass: the watch reads the files of the stages with a path, and gives the others (the
    // viewer's own texts, or one made from another stage's) as they are; the pass's label is
    // added to its status lines.
    RenderPass pass;
    GLuint current = 0;
    // Whether its pass took its start-up build in use (a buffer's that did not link is not).
    bool inUse = false;
    // Its shaders' files and the files they included, as its last build read them.
    std::map<std::string, BuiltFrom> built;
    // Whether its last build failed: the band over the picture stays while one has.
    bool failed = false;
};

struct WatchState {
    std::map<std::string, WatchedFile> files;
    std::vector<Program> programs;
    // What the run's mode does before each build (fragment-only mode reads its common file).
    void (*beforeBuilds)(bool say) = nullptr;
    // Set by f and cleared by s: a rebuilt program becomes current only while shaders are
    // shown.
    bool fixedFunctionChosen = false;
    double buildSeconds = 0.0;
    // Each start of watching gets a number of its own; a timer left over from an earlier one
    // (or from after stopWatching) sees a different number and ends its chain. A timer left by
    // a run before this one never fires into it (addTimer, viewer/window_events.h).
    int generation = 0;
};

WatchState &watch() {
    return runPart<WatchState>();
}

std::string nullTerminated(std::string text) {
    // The compiler gets a NUL-terminated string: it never sees what follows a NUL.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

void readInto(WatchedFile &file, const std::string &path, Clock::time_point now) {
    if (file.status.readOnce) {
        return;
    }
    std::string text;
    std::string reason;
    const bool readable = readWholeSource(path.c_str(), text, reason);
    text = nullTerminated(text);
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

// The program and the shaders attached to it. The shaders a start-up build made are never
// flagged for deletion, so they are deleted here explicitly.
void deleteProgramAndShaders(GLuint program) {
    for (const HeldShader &held : attachedShaders(program)) {
        glDeleteShader(held.shader);
    }
    forgetLiveBindings(program);
    forgetProgramPass(program);
    glDeleteProgram(program);
}

// The shader files of a program, in stage order: those of its stages the viewer does not give
// itself.
std::vector<std::string> shaderFiles(const Program &program) {
    std::vector<std::string> paths;
    for (const Stage &stage : program.pass.stages) {
        if (!stage.viewersOwn) {
            paths.push_back(stage.path);
        }
    }
    return paths;
}

bool isShaderFile(const Program &program, const std::string &path) {
    return std::any_of(program.pass.stages.begin(), program.pass.stages.end(),
                       [&](const Stage &stage) { return !stage.viewersOwn && stage.path == path; });
}

bool differs(const WatchedFile &file, const BuiltFrom &built) {
    return file.readable != built.readable || file.content != built.text;
}

// The files whose content differs from what the program was built from, for the status line.
std::string changedFiles(const Program &program) {
    std::string names;
    std::map<std::string, WatchedFile> &files = watch().files;
    for (const auto &[path, built] : program.built) {
        const WatchedFile &file = files[path];
        if (differs(file, built)) {
            names += (names.empty() ? "" : " and ") + path;
        }
    }
    return names;
}

// Takes in what a build read: the shaders' texts as given, and each included file as the
// preparation read it (watched from now on, if it was not).
void recordBuild(Program &program, const std::map<std::string, BuiltFrom> &shaders,
                 Clock::time_point now) {
    program.built = shaders;
    std::map<std::string, WatchedFile> &files = watch().files;
    for (const std::string &path : shaderFiles(program)) {
        for (const IncludedFile &included : includedFilesOf(path)) {
            program.built[included.path] = {included.readable, included.text};
            if (files.count(included.path) == 0) {
                WatchedFile &file = files[included.path];
                file.status = fileStatus(included.path);
                file.readable = included.readable;
                file.content = included.text;
                file.contentSince = now;
                file.readUntil = now + readWindow;
            }
        }
    }
}

// The status line of a build and its messages. subject is what was built and why ("FILE
// changed", "FILE and FILE built at start-up"); otherwise says what is on screen when the
// program does not link. Returns the status line without the program's name.
std::string reportBuild(const std::string &subject, bool linked, const BuildMessages &messages,
                        const std::string &otherwise, double seconds) {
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
// column; false when it names no line of a watched file (a shader or a file it includes).
bool sourceLineOf(const std::string &message, std::string &text, int &column) {
    for (const auto &[path, file] : watch().files) {
        if (message.compare(0, path.size() + 1, path + ":") != 0) {
            continue;
        }
        const char *at = message.c_str() + path.size() + 1;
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

std::string withLabel(const std::string &subject, const Program &program) {
    return program.pass.label.empty() ? subject : subject + " (" + program.pass.label + ")";
}

// Builds a program from its stages' texts, times it and collects its messages; a stage's
// readable false for a file that could not be read, whose log is not worth reading.
GLuint build(const Program &program, const Stages &stages, BuildMessages &messages,
             double &seconds) {
    const Clock::time_point start = Clock::now();
    // As the watch reads them now: a save of the common file rebuilds every pass.
    const WatchState &state = watch();
    if (state.beforeBuilds != nullptr) {
        state.beforeBuilds(false);
    }
    const GLuint built = buildForPass(program.pass, stages);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    messages = collectBuildMessages(stages, built);
    return built;
}

void rebuild(Program &program, Clock::time_point now) {
    WatchState &state = watch();
    const std::string names = changedFiles(program);
    Stages stages = program.pass.stages;
    std::map<std::string, BuiltFrom> shaders;
    for (Stage &stage : stages) {
        if (!stage.viewersOwn) {
            stage.text = state.files[stage.path].content;
            shaders[stage.path] = {true, stage.text};
        }
    }
    BuildMessages messages;
    const GLuint built = build(program, stages, messages, state.buildSeconds);
    recordBuild(program, shaders, now);
    const bool linked = linkedProgram(built);
    const std::string status = reportBuild(withLabel(names + " changed", program), linked, messages,
                                           ", the last good program stays", state.buildSeconds);
    program.failed = !linked;
    if (linked) {
        // The band goes once every program's last build linked.
        if (std::none_of(state.programs.begin(), state.programs.end(),
                         [](const Program &other) { return other.failed; })) {
            hideMessageOverlay();
        }
        const GLuint old = program.current;
        adoptForPass(program.pass, built, !state.fixedFunctionChosen);
        program.current = built;
        if (old != 0) {
            deleteProgramAndShaders(old);
        }
    } else {
        showFailedBuild(status, messages);
        deleteProgramAndShaders(built);
    }
}

void reportUnreadable(WatchedFile &file, const std::string &path) {
    std::fprintf(stderr, "shader-viewer: cannot read %s: %s; waiting for it\n", path.c_str(),
                 file.reason.c_str());
    file.reportedUnreadable = true;
}

bool needsAttention(const Program &program) {
    std::map<std::string, WatchedFile> &files = watch().files;
    for (const auto &[path, built] : program.built) {
        const WatchedFile &file = files[path];
        if (isShaderFile(program, path) && !file.readable) {
            if (!file.reportedUnreadable) {
                return true;
            }
        } else if (differs(file, built)) {
            return true;
        }
    }
    return false;
}

// Builds when a change has settled; true while one is still settling.
bool considerRebuild(Program &program, Clock::time_point now) {
    if (!needsAttention(program)) {
        return false;
    }
    std::map<std::string, WatchedFile> &files = watch().files;
    // Every file of the program is read again before a build, the quiet ones too.
    for (const auto &entry : program.built) {
        WatchedFile &file = files[entry.first];
        if (now >= file.readUntil) {
            readInto(file, entry.first, now);
        }
    }
    for (const auto &entry : program.built) {
        const WatchedFile &file = files[entry.first];
        const bool empty = !file.readable || file.content.empty();
        if (now - file.contentSince < (empty ? settleEmptyTime : settleTime)) {
            return true;
        }
    }
    bool readable = true;
    for (const std::string &path : shaderFiles(program)) {
        WatchedFile &file = files[path];
        if (!file.readable) {
            readable = false;
            if (!file.reportedUnreadable) {
                reportUnreadable(file, path);
            }
        }
    }
    bool changed = false;
    for (const auto &[path, built] : program.built) {
        changed = changed || differs(files[path], built);
    }
    if (readable && changed) {
        rebuild(program, now);
    }
    return false;
}

void poll(int value) {
    WatchState &state = watch();
    if (value != state.generation) {
        return;
    }
    const Clock::time_point now = Clock::now();
    for (auto &[path, file] : state.files) {
        const FileStatus status = fileStatus(path);
        if (!(status == file.status)) {
            file.status = status;
            file.readUntil = now + readWindow;
        }
        if (now < file.readUntil) {
            readInto(file, path, now);
        }
    }
    bool rebuilding = false;
    for (Program &program : state.programs) {
        rebuilding = considerRebuild(program, now) || rebuilding;
    }
    const bool settling = pollWatchedFiles(now) || rebuilding;
    addTimer(settling ? settlePollMs : pollMs, poll, state.generation);
}

// Follows the keys after the viewer's own commands, to know whether f is in effect.
void onWatchedKey(int key, bool special) {
    if (special || !keyIsViewers(static_cast<unsigned char>(key))) {
        return;
    }
    if (key == 'f') {
        watch().fixedFunctionChosen = true;
    } else if (key == 's') {
        watch().fixedFunctionChosen = false;
    }
}

// The start-up build of one program, reported as a rebuild is.
void buildAtStartUp(Program &program, Clock::time_point now) {
    // Each file is read once, as a rebuild reads it: a pipe or a FIFO gives its text to the
    // first read only.
    Stages stages = program.pass.stages;
    std::map<std::string, BuiltFrom> shaders;
    std::map<std::string, WatchedFile> &files = watch().files;
    for (Stage &stage : stages) {
        if (stage.viewersOwn) {
            continue;
        }
        WatchedFile &file = files[stage.path];
        if (!file.read) {
            file.read = true;
            file.readable = readWholeSource(stage.path.c_str(), file.content, file.reason);
            file.content = nullTerminated(file.content);
            file.status = fileStatus(stage.path);
            file.contentSince = now;
            file.readUntil = now + readWindow;
            if (!file.readable) {
                reportUnreadable(file, stage.path);
            }
        }
        stage.text = file.content;
        stage.readable = file.readable;
        shaders[stage.path] = {true, stage.text};
    }
    BuildMessages messages;
    double seconds = 0.0;
    const GLuint built = build(program, stages, messages, seconds);
    recordBuild(program, shaders, now);
    const std::string names = stageFiles(stages);
    const bool linked = linkedProgram(built);
    const std::string status = reportBuild(withLabel(names, program) + " built at start-up", linked,
                                           messages, program.pass.whileUnlinked, seconds);
    program.failed = !linked;
    if (!linked) {
        showFailedBuild(status, messages);
    }
    // Adopted after the status line, as a rebuild's program is: what its inputs then say (a
    // value that does not fit) follows the line it belongs to.
    program.inUse = adoptForPass(program.pass, built, true);
    program.current = built;
}

void beginPolling() {
    const Clock::time_point now = Clock::now();
    for (auto &[path, file] : watch().files) {
        file.status = fileStatus(path);
        file.readUntil = now + readWindow;
        readInto(file, path, now);
        file.contentSince = now;
    }
    startWatchingFiles(now);
    KeyListener keys;
    keys.down = onWatchedKey;
    listenToKeys(keys);
    const int generation = ++watch().generation;
    addTimer(pollMs, poll, generation);
}

} // namespace

void initWatchedPasses(const RunPasses &passes) {
    if (passes.beforeBuilds != nullptr) {
        passes.beforeBuilds(true);
    }
    setFixedFunctionState();
    WatchState &state = watch();
    if (scene().glslAvailable) {
        state.files.clear();
        state.programs.clear();
        state.beforeBuilds = passes.beforeBuilds;
        const Clock::time_point now = Clock::now();
        for (const RenderPass &pass : passes.passes) {
            Program program;
            program.pass = pass;
            state.programs.push_back(program);
            buildAtStartUp(state.programs.back(), now);
        }
    }
    if (passes.afterBuilds != nullptr) {
        passes.afterBuilds();
    }
    // The logs after every status line, as the programs in use hold them.
    for (const Program &program : state.programs) {
        if (program.inUse) {
            printInfoLog(program.current);
        }
    }
}

void startWatching(const RunPasses &passes) {
    if (!scene().glslAvailable) {
        std::fputs("shader-viewer: --watch: without GLSL there is no program to rebuild\n", stderr);
        return;
    }
    WatchState &state = watch();
    if (state.programs.empty() && !passes.passes.empty()) {
        // Built by initPasses, the scene's one pass: what it compiled, as GL holds it, is what
        // the files held when they give that text now; otherwise a change made since is seen
        // as one.
        const RenderPass &pass = passes.passes.front();
        Program program;
        program.pass = pass;
        program.current = scene().shaderProgram;
        program.inUse = true;
        state.programs = {program};
        state.beforeBuilds = passes.beforeBuilds;
        const std::vector<HeldShader> held = attachedShaders(scene().shaderProgram);
        std::map<std::string, BuiltFrom> built;
        for (const Stage &stage : pass.stages) {
            if (stage.viewersOwn) {
                continue;
            }
            const GLuint shader = heldShader(held, stage.kind);
            const std::string compiled = shader != 0 ? objectText(shader, GL_SHADER_SOURCE_LENGTH,
                                                                  glGetShaderiv, glGetShaderSource)
                                                     : std::string();
            WatchedFile &file = state.files[stage.path];
            file.readable = readWholeSource(stage.path.c_str(), file.content, file.reason);
            file.content = nullTerminated(file.content);
            const bool same = file.readable && preparedSource(file.content.c_str(), stage.kind,
                                                              stage.path.c_str()) == compiled;
            built[stage.path] = {true, same ? file.content : compiled};
        }
        recordBuild(state.programs[0], built, Clock::now());
    }
    beginPolling();
}

void stopWatching() {
    ++watch().generation;
}

double lastBuildSeconds() {
    return watch().buildSeconds;
}
