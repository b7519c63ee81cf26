// Watching the files the shaders read through options: status, content and settling.
//
// Editors save in very different ways (writing in place, truncating then writing, writing a
// temporary file and renaming it over the original, deleting and creating); looking at the
// path's status and content, never at a file handle, catches all of them alike.
#include "base/file_watch.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "base/utf8_path.h"
#include "base/run.h"

namespace {

// A file the shaders read through an option, reloaded whole when its status has settled.
struct InputFile {
    std::string path;
    std::function<InputReload()> reload;
    FileStatus status;
    bool pending = false;
    WatchClock::time_point changedAt;
    // As for the shaders, the content is read for a while after the status last changed: a
    // second save of the same size within the clock's step leaves the status as it was (the
    // Windows C library keeps file times to the second).
    WatchClock::time_point readUntil;
    std::string content;
};

struct WatchedInputs {
    std::vector<InputFile> inputs;
};

WatchedInputs &watchedInputs() {
    return runPart<WatchedInputs>();
}

// The bytes of an input file, for telling one save from the next; empty when it cannot be
// read, or is larger than is worth reading on every poll (its status alone then tells).
std::string inputContent(const std::string &path, const FileStatus &status) {
    constexpr std::uintmax_t largestCompared = std::uintmax_t{64} << 20;
    if (!status.exists || status.readOnce || status.size > largestCompared) {
        return {};
    }
    std::ifstream in(filePath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

FileStatus fileStatus(const std::string &name) {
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

void watchInputFile(const std::string &path, std::function<InputReload()> reload) {
    InputFile input;
    input.path = path;
    input.reload = std::move(reload);
    watchedInputs().inputs.push_back(std::move(input));
}

void startWatchingFiles(WatchClock::time_point now) {
    for (InputFile &input : watchedInputs().inputs) {
        input.status = fileStatus(input.path);
        input.pending = false;
        input.content = inputContent(input.path, input.status);
        input.readUntil = now + readWindow;
    }
}

bool pollWatchedFiles(WatchClock::time_point now) {
    bool settling = false;
    for (InputFile &input : watchedInputs().inputs) {
        const FileStatus status = fileStatus(input.path);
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
        const WatchClock::time_point start = WatchClock::now();
        const InputReload result = input.reload();
        const double seconds = std::chrono::duration<double>(WatchClock::now() - start).count();
        std::fprintf(stderr, "shader-viewer: %s changed: %s (load %.1f ms)\n", input.path.c_str(),
                     result.outcome.c_str(), seconds * 1e3);
        for (const std::string &line : result.lines) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    return settling;
}
