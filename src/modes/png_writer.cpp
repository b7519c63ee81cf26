// Writes one rendered picture as an 8-bit RGB PNG file, so that no half-written file is ever
// seen under the final name.
#include "modes/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

#include "modes/temporary_files.h"

namespace {

// What the libpng callbacks found out, for the message.
struct WriteState {
    std::FILE *file = nullptr;
    int writeErrno = 0;
    char pngMessage[200] = "";
};

void writeData(png_structp png, png_bytep data, png_size_t length) {
    auto *state = static_cast<WriteState *>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, state->file) != length) {
        state->writeErrno = errno != 0 ? errno : EIO;
        png_error(png, "write failed");
    }
}

void flushData(png_structp /*png*/) {
    // The file is flushed once, when it is closed.
}

void onPngError(png_structp png, png_const_charp message) {
    auto *state = static_cast<WriteState *>(png_get_error_ptr(png));
    std::snprintf(state->pngMessage, sizeof state->pngMessage, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp /*png*/, png_const_charp /*message*/) {
    // Only ever about the data we pass, which is always well-formed.
}

// Encodes into state.file. Nothing with a destructor lives in this function: libpng leaves
// it by longjmp on an error.
bool encode(WriteState &state, png_bytep *rows, int width, int height, int compressionLevel) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
    if (png == nullptr) {
        std::snprintf(state.pngMessage, sizeof state.pngMessage, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, writeData, flushData);
    png_set_compression_level(png, compressionLevel);
    // Measured with the level: on rendered frames Sub alone encodes three times as fast as
    // libpng's adaptive choice among all five filters, for files some 10 % larger; no filter
    // at all saves little time and makes them a quarter larger.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // The rows carry a fourth byte (alpha) after each pixel, which is left out.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The longest name of a file the usual file systems take, in bytes (Windows counts UTF-16
// units, never more than the bytes).
constexpr size_t maxNameBytes = 255;

} // namespace

// A name too long to take the suffix loses the end of its last part instead, so any name that
// can be written has a temporary.
std::string temporaryName(const std::string &path) {
    // Not a part of the run: the encoders' threads name their temporaries, and only the GL
    // thread looks into the run. The names must differ across the whole process anyway, a
    // fresh run's from those of the run before it.
    static std::atomic<unsigned long> counter{0};
    const std::string suffix = ".tmp-" + std::to_string(static_cast<long>(getpid())) + "-" +
                               std::to_string(counter.fetch_add(1));
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path;
    if (name.size() - nameStart + suffix.size() > maxNameBytes) {
        // Cut before a whole UTF-8 character: part of one is no name Windows can spell.
        size_t cut = nameStart + maxNameBytes - suffix.size();
        while (cut > nameStart && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return name + suffix;
}

bool writePng(const std::string &path, const unsigned char *pixels, int width, int height,
              int compressionLevel, std::string &problem) {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // GL's first row is the bottom one; the file's is the top one.
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = const_cast<png_bytep>(pixels + (rows.size() - 1 - y) * stride);
    }

    const std::string temporary = temporaryName(path);
    WriteState state;
    int slot = -1;
    state.file = createTemporary(temporary, slot);
    if (state.file == nullptr) {
        problem = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    const bool encoded = encode(state, rows.data(), width, height, compressionLevel);
    errno = 0;
    // fclose also reports what a full disk did to the buffered tail of the file.
    const bool closed = std::fclose(state.file) == 0;
    const int closeErrno = errno;
    std::error_code renameError;
    if (encoded && closed) {
        renameTemporary(slot, temporary, path, renameError);
        if (!renameError) {
            return true;
        }
    } else {
        removeTemporary(slot, temporary);
    }
    std::string reason;
    if (state.writeErrno != 0) {
        reason = std::strerror(state.writeErrno);
    } else if (!encoded) {
        reason = std::string("PNG encoding failed: ") + state.pngMessage;
    } else if (!closed) {
        reason = std::strerror(closeErrno != 0 ? closeErrno : EIO);
    } else {
        reason = renameError.message();
    }
    problem = "cannot write '" + path + "': " + reason;
    return false;
}
