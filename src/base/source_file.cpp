// Reads a shader source file whole, bounded in size and, for a pipe or a device, in time.
//
// The POSIX version works on the descriptor: it must not block in open on a FIFO that has
// no writer, must know what kind of file it has, and must wait for data with a deadline,
// none of which a standard stream can do. Windows has no FIFOs or devices among ordinary
// paths, so a text-mode C stream, bounded in size, serves there.
#include "base/source_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <system_error>

#include "base/utf8_path.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#endif

namespace {

FileRead tooLarge(std::string &text, std::string &reason) {
    text.clear();
    reason = "larger than " + std::to_string(maxSourceBytes >> 20) +
             " MiB, the limit for a shader source";
    return FileRead::limitCrossed;
}

// The C library's text for a failure that errno describes.
FileRead failed(FileRead outcome, int error, std::string &reason) {
    reason = std::strerror(error);
    return outcome;
}

#ifndef _WIN32
FileRead tooSlow(std::string &text, std::string &reason) {
    text.clear();
    reason = "not ended within " + std::to_string(maxSourceWaitSeconds) +
             " seconds, the limit for a source that is not a regular file";
    return FileRead::limitCrossed;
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

// The text as its editor shows it: a UTF-8 byte-order mark (which editors on Windows put at the
// start) dropped, and every line end, CRLF or a lone CR (older Mac files), made one '\n'. Every
// reader of the text (mainImage's form, #version, #include, the compiler) then sees the same
// lines, and the columns of the first line are those the editor counts.
void asSavedText(std::string &text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    if (text.find('\r') == std::string::npos) {
        return;
    }
    std::size_t out = 0;
    for (std::size_t in = 0; in < text.size(); ++in) {
        if (text[in] == '\r') {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n') {
                ++in;
            }
        } else {
            text[out++] = text[in];
        }
    }
    text.resize(out);
}

FileRead asSaved(FileRead outcome, std::string &text) {
    if (outcome == FileRead::whole || outcome == FileRead::cutShort) {
        asSavedText(text);
    }
    return outcome;
}

} // namespace

#ifdef _WIN32

FileRead readBoundedFile(const char *path, std::string &text, std::string &reason) {
    text.clear();
    // The path is UTF-8, which the manifest makes the ANSI functions take (src/process/windows/).
    std::FILE *file = std::fopen(path, "r");
    if (file == nullptr) {
        const int error = errno;
        // Windows' C library refuses a folder as it refuses a file it may not read (EACCES):
        // say which it is, as the POSIX reader does.
        std::error_code ignored;
        const bool folder = std::filesystem::is_directory(filePath(path), ignored);
        return failed(FileRead::notOpened, folder ? EISDIR : error, reason);
    }
    FileRead outcome = FileRead::whole;
    char chunk[65536];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (text.size() + count > maxSourceBytes) {
            outcome = tooLarge(text, reason);
            break;
        }
        text.append(chunk, count);
    }
    if (outcome == FileRead::whole && std::ferror(file)) {
        outcome = failed(FileRead::cutShort, errno != 0 ? errno : EIO, reason);
    }
    std::fclose(file);
    return asSaved(outcome, text);
}

#else

namespace {

// Reads the open file to its end.
FileRead readDescriptor(int fd, std::string &text, std::string &reason) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return failed(FileRead::notOpened, errno, reason);
    }
    if (S_ISDIR(info.st_mode)) {
        return failed(FileRead::notOpened, EISDIR, reason);
    }
    const bool regular = S_ISREG(info.st_mode);
    if (regular && static_cast<unsigned long long>(info.st_size) > maxSourceBytes) {
        return tooLarge(text, reason);
    }
    // Regular files and disks always have their data at hand; everything else may keep the
    // viewer waiting, so it gets a deadline.
    const bool mayWait = !regular && !S_ISBLK(info.st_mode);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(maxSourceWaitSeconds);
    char chunk[65536];
    for (;;) {
        if (mayWait && !waitReadable(fd, deadline)) {
            return tooSlow(text, reason);
        }
        const ssize_t count = read(fd, chunk, sizeof chunk);
        if (count == 0) {
            return FileRead::whole;
        }
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return failed(FileRead::cutShort, errno, reason);
        }
        if (text.size() + static_cast<std::size_t>(count) > maxSourceBytes) {
            return tooLarge(text, reason);
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

} // namespace

FileRead readBoundedFile(const char *path, std::string &text, std::string &reason) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading otherwise waits for a writer, without limit.
    // O_NOCTTY: a terminal named as a shader must not become the viewer's own.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd == -1) {
        return failed(FileRead::notOpened, errno, reason);
    }
    const FileRead outcome = readDescriptor(fd, text, reason);
    close(fd);
    return asSaved(outcome, text);
}

#endif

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
