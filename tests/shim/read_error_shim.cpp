// Preloaded into the viewer by the end-to-end tests (LD_PRELOAD): one file then fails to read
// part-way, as a file on a failing disk or a network file system does. No file system at
// hand fails on demand in the middle of a file, and none that the tests may mount.
//
// SV_READ_ERROR_FILE names the file, SV_READ_ERROR_AT a byte offset: every read of that file
// (told by device and inode, so a new file saved under the name counts too) returns the bytes
// before the offset, and the next read, at the offset, fails with EIO. A file that ends at or
// before the offset reads whole, so a test can end the failure by saving a shorter text.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

using ReadFunction = ssize_t (*)(int, void *, size_t);

// How many bytes a read of count at fd's offset may return: count, or fewer up to the
// failing offset; -1 when the read is the one that fails.
ssize_t allowedCount(int fd, size_t count) {
    const char *name = std::getenv("SV_READ_ERROR_FILE");
    const char *at = std::getenv("SV_READ_ERROR_AT");
    struct stat file {};
    struct stat target {};
    if (name == nullptr || at == nullptr || fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) ||
        stat(name, &target) != 0 || file.st_dev != target.st_dev || file.st_ino != target.st_ino) {
        return static_cast<ssize_t>(count);
    }
    const off_t failAt = std::strtoll(at, nullptr, 10);
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset < 0 || file.st_size <= failAt) {
        return static_cast<ssize_t>(count);
    }
    if (offset >= failAt) {
        return -1;
    }
    return static_cast<ssize_t>(std::min<off_t>(static_cast<off_t>(count), failAt - offset));
}

} // namespace

// The viewer's builds call read itself (none of them sets _FORTIFY_SOURCE, which would make it
// call __read_chk). The parameters are named as unistd.h names them.
extern "C" ssize_t read(int fd, void *buf, size_t nbytes) {
    static const auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    const int saved = errno;
    const ssize_t allowed = allowedCount(fd, nbytes);
    errno = saved;
    if (allowed < 0) {
        errno = EIO;
        return -1;
    }
    return real(fd, buf, static_cast<size_t>(allowed));
}
