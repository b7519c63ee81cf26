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

// Reads the file at path into text, in text mode. Returns false with text empty when the
// path cannot be opened (missing, no permission, a directory: nothing is said), or when the
// file is larger than maxSourceBytes or has not ended within maxSourceWaitSeconds (said on
// standard error, naming the file and the limit). A read error part-way keeps what was read.
// Given a reason, every failure is described there instead (the C library's text, or the
// limit) and nothing is said.
bool readSourceFile(const char *path, std::string &text, std::string *reason = nullptr);
