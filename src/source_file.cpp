// Reads a shader source file whole, bounded in size and, for a pipe or a device, in time.
//
// The POSIX version works on the descriptor: it must not block in open on a FIFO that has
// no writer, must know what kind of file it has, and must wait for data with a deadline,
// none of which a standard stream can do. Windows has no FIFOs or devices among ordinary
// paths, so a text-mode stream, bounded in size, serves there.
#include "source_file.h"

#include <cstdio>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#endif

namespace {

bool tooLarge(const char *path, std::string &text) {
    std::fprintf(stderr,
                 "shader-viewer: %s: larger than %u MiB, the limit for a shader source; read "
                 "as an empty shader\n",
                 path, static_cast<unsigned>(maxSourceBytes >> 20));
    text.clear();
    return false;
}

#ifndef _WIN32
bool tooSlow(const char *path, std::string &text) {
    std::fprintf(stderr,
                 "shader-viewer: %s: not ended within %d seconds, the limit for a source that "
                 "is not a regular file; read as an empty shader\n",
                 path, maxSourceWaitSeconds);
    text.clear();
    return false;
}

// Waits until fd has data or its end, at most until deadline; false on time-out.
bool waitReadable(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd request{fd, POLLIN, 0};
        const int ready = poll(&request, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready == -1 && errno != EINTR) {
            // Let read report whatever is wrong with the descriptor.
            return true;
        }
    }
}

#endif

} // namespace

#ifdef _WIN32

bool readSourceFile(const char *path, std::string &text) {
    text.clear();
    std::ifstream in(path);
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        const auto count = static_cast<std::size_t>(in.gcount());
        if (text.size() + count > maxSourceBytes) {
            return tooLarge(path, text);
        }
        text.append(chunk, count);
    }
    return in.eof() || !text.empty();
}

#else

namespace {

// Reads the open file to its end; false when it is a directory or crosses a limit.
bool readDescriptor(const char *path, int fd, std::string &text) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<unsigned long long>(info.st_size) > maxSourceBytes) {
        return tooLarge(path, text);
    }
    // Regular files and disks always have their data at hand; everything else may keep the
    // viewer waiting, so it gets a deadline.
    const bool mayWait = !regular && !S_ISBLK(info.st_mode);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(maxSourceWaitSeconds);
    char chunk[65536];
    for (;;) {
        if (mayWait && !waitReadable(fd, deadline)) {
            return tooSlow(path, text);
        }
        const ssize_t count = read(fd, chunk, sizeof chunk);
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            // A read error ends the text where it happened.
            return true;
        }
        if (text.size() + static_cast<std::size_t>(count) > maxSourceBytes) {
            return tooLarge(path, text);
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace

bool readSourceFile(const char *path, std::string &text) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading otherwise waits for a writer, without limit.
    // O_NOCTTY: a terminal named as a shader must not become the viewer's own.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd == -1) {
        return false;
    }
    const bool whole = readDescriptor(path, fd, text);
    close(fd);
    return whole;
}

#endif
