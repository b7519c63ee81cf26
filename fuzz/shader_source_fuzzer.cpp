// Fuzz target: the shader source loader on arbitrary file contents. The file lives in
// memory (memfd) and is opened by its /proc path, so the loader opens, inspects and reads it
// exactly as it does a file on disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "viewer/shader_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const int file = memfd_create("shader-source", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(file);
    if (file == -1 || ftruncate(file, 0) != 0 ||
        pwrite(file, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    const std::unique_ptr<char[]> text(readTextFile(path.c_str()));
    // The text line for line: the file as saved (a leading byte-order mark dropped, each CRLF
    // and then each lone CR one '\n'), with a line end added to a last line that has none.
    // Compared up to and including the NUL, so a short buffer is an overflow.
    std::string expected(reinterpret_cast<const char *>(data), size);
    if (expected.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        expected.erase(0, 3);
    }
    for (std::size_t at = expected.find("\r\n"); at != std::string::npos;
         at = expected.find("\r\n", at)) {
        expected.erase(at, 1);
    }
    for (char &c : expected) {
        c = c == '\r' ? '\n' : c;
    }
    if (!expected.empty() && expected.back() != '\n') {
        expected += '\n';
    }
    if (std::memcmp(text.get(), expected.c_str(), expected.size() + 1) != 0) {
        std::abort();
    }
    return 0;
}
