// Watching the files the shaders read through options (a uniforms file, an image, a model):
// a change to one is told by its status and, for a while after, by its content, and once it
// has settled the file's reload runs. The polling itself belongs to --watch, which calls
// pollWatchedFiles from its timer on the GL thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using WatchClock = std::chrono::steady_clock;

// A change is acted on once the file has stayed the same for this long, so a file caught
// half written or briefly missing in the middle of a save is never taken for the final one.
// Editors write a file within a millisecond or two; waiting longer only delays the picture.
constexpr auto settleTime = std::chrono::milliseconds(30);
// An empty or missing file is most often a save caught between its truncate or delete and
// its write, a gap a slow disk or a busy machine can stretch well past settleTime. Waiting
// longer for them changes no picture; it only keeps such a save from being acted on, or
// reported, twice.
constexpr auto settleEmptyTime = std::chrono::seconds(1);
// A file's content is read on every poll for this long after its status last changed.
// Comparing content, not times, is what tells a real change from a touch; reading for a while
// also catches a second save that leaves size and time as they were, as on file systems whose
// clock is coarser than the poll (FAT keeps times to 2 s).
constexpr auto readWindow = std::chrono::seconds(3);

// What a path's status says of it: a change to any of these is a change to the file.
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

// The status of the file at name (a UTF-8 path).
FileStatus fileStatus(const std::string &name);

// What reloading one input file came to: the status line's outcome ("ok", or what went wrong
// and what stays on screen) and the messages printed after it.
struct InputReload {
    std::string outcome;
    std::vector<std::string> lines;
};

// Watches one more file the shaders read besides the pair: once a change to it has settled,
// reload runs on the GL thread, between frames, and its outcome is printed on standard error
// as "shader-viewer: FILE changed: OUTCOME (load N ms)" and its messages. Register before
// watching starts; without --watch nothing is ever polled.
void watchInputFile(const std::string &path, std::function<InputReload()> reload);
// One file an input reads, and its reload, as the input gives it to be watched.
struct WatchedInputFile {
    std::string path;
    std::function<InputReload()> reload;
};

// Takes each watched file as it is now for the state that start-up read.
void startWatchingFiles(WatchClock::time_point now);

// Looks at every watched file and reloads those whose change has settled; true while one is
// still settling (the caller then polls sooner).
bool pollWatchedFiles(WatchClock::time_point now);
