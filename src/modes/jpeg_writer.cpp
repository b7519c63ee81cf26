// Writes one rendered picture as a JPEG file through libjpeg-turbo: encoded into memory, then
// written under a temporary name and renamed into place.
#include "modes/jpeg_writer.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "modes/png_writer.h"
#include "modes/temporary_files.h"

namespace {

struct EncodeState {
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = "";
};

[[noreturn]] void onJpegError(j_common_ptr info) {
    auto *state = reinterpret_cast<EncodeState *>(info->err);
    (*info->err->format_message)(info, state->message);
    std::longjmp(state->jump, 1);
}

void ignoreJpegMessage(j_common_ptr /*info*/, int /*level*/) {
    // Only ever about the data we pass, which is always well-formed.
}

// Encodes into *out (malloc'd by the library, freed by the caller). Nothing with a destructor
// lives in this function: libjpeg leaves it by longjmp on an error.
bool encode(EncodeState &state, const unsigned char *pixels, int width, int height, int quality,
            unsigned char **out, unsigned long *size) {
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = onJpegError;
    state.errors.emit_message = ignoreJpegMessage;
    if (setjmp(state.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // RGBA rows as read back: libjpeg-turbo's extended colour space skips the fourth byte.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    while (info.next_scanline < info.image_height) {
        // GL's first row is the bottom one; the file's is the top one.
        JSAMPROW row = const_cast<JSAMPROW>(
            pixels + (static_cast<std::size_t>(height) - 1 - info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool endsWith(const std::string &name, const char *suffix) {
    const std::size_t length = std::strlen(suffix);
    if (name.size() < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        char c = name[name.size() - length + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isJpegName(const std::string &name) {
    return endsWith(name, ".jpg") || endsWith(name, ".jpeg");
}

bool writeJpeg(const std::string &path, const unsigned char *pixels, int width, int height,
               int quality, std::string &problem) {
    EncodeState state;
    unsigned char *bytes = nullptr;
    unsigned long size = 0;
    const bool encoded = encode(state, pixels, width, height, quality, &bytes, &size);
    if (!encoded) {
        std::free(bytes);
        problem = "cannot write '" + path + "': JPEG encoding failed: " + state.message;
        return false;
    }
    const std::string temporary = temporaryName(path);
    int slot = -1;
    std::FILE *file = createTemporary(temporary, slot);
    if (file == nullptr) {
        std::free(bytes);
        problem = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    errno = 0;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const int writeErrno = errno;
    std::free(bytes);
    errno = 0;
    // fclose also reports what a full disk did to the buffered tail of the file.
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    std::error_code renameError;
    if (written && closed) {
        renameTemporary(slot, temporary, path, renameError);
        if (!renameError) {
            return true;
        }
    } else {
        removeTemporary(slot, temporary);
    }
    const int failure = !written ? writeErrno : closeErrno;
    problem = "cannot write '" + path + "': " +
              (written && closed ? renameError.message()
                                 : std::string(std::strerror(failure != 0 ? failure : EIO)));
    return false;
}
