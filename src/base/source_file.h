// Reads a shader source file whole, bounded in size and, for a pipe or a device, in time.
#pragma once

#include <cstddef>
#include <string>

// The most a shader source file may hold, in bytes. Real shaders, generated ones included,
// stay in the kilobytes to a few hundred kilobytes; 16 MiB is far above that and still
// bounds what a device or a runaway file can make the viewer hold (the text, its lines and
// the driver's copy: a few times this).
constexpr std::size_t maxSourceBytes = std::size_t{16} << 20;
// How long a source that is not a regular file (a FIFO, a pipe, a terminal, a device) may
// take to reach its end. A generator writing into a pipe is done in well under a second; a
// FIFO nobody writes to would otherwise hold the viewer before its first frame for ever.
constexpr int maxSourceWaitSeconds = 5;

// How readBoundedFile ended.
enum class FileRead {
    // text holds the whole file.
    whole,
    // The path could not be opened or is a directory: text is empty.
    notOpened,
    // Larger than maxSourceBytes, or not ended within maxSourceWaitSeconds: text is empty.
    limitCrossed,
    // A read failed after the file was opened: text holds what came before the failure,
    // which may end in the middle of a line.
    cutShort,
};

// Reads the file at path into text, in text mode, within the limits above; says nothing.
// The text is given as saved: a UTF-8 byte-order mark at its start dropped, and CRLF and lone
// CR line ends each made one '\n', so that every later reader counts the lines alike.
// Unless the file was read whole, reason says why not: the C library's text, or the limit
// crossed ("larger than 16 MiB, the limit for a shader source"). Each caller decides what a
// text cut short is worth: the plain loader keeps its complete lines, --check and --watch
// refuse it.
FileRead readBoundedFile(const char *path, std::string &text, std::string &reason);
// Reads path for --check and --watch: the whole text or nothing. Within the start-up loader's
// limits, and a last line without a line end gets one, as the loader gives it; but where the
// loader makes do with less (nothing for a file it cannot open, the complete lines before a
// read error), this says why: false with text empty and reason set (the C library's text, or
// the limit crossed). A text cut short by a read error is never built, nor taken for a change.
bool readWholeSource(const char *path, std::string &text, std::string &reason);
