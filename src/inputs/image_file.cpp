// Decoding the image files of textures: PNG and JPEG through libpng and libjpeg-turbo, two
// libraries, each the reference decoder of its format, kept by Debian with a long security
// record and fuzzed upstream (OSS-Fuzz); the other formats go to image_formats.h (stb_image),
// psd_file.h and dds_file.h, told apart here by their first bytes.
//
// Both libraries report fatal errors by longjmp out of a callback. Each decoder keeps what it
// needs after the jump in a state struct owned by its caller's frame, so nothing the jump
// skips has a destructor and no local of the frame that set the jump is read after it.
#include "inputs/image_file.h"

#include <sys/stat.h>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "inputs/dds_file.h"
#include "inputs/image_formats.h"
#include "inputs/psd_file.h"

namespace {

bool littleEndian() {
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

std::string sizeText(std::uint64_t bytes) {
    return bytes >= (1U << 20) ? std::to_string(bytes >> 20) + " MiB"
                               : std::to_string(bytes) + " bytes";
}

// Whether width x height of channels samples of bits each is within the limits; says why not.
bool withinLimits(unsigned long width, unsigned long height, int channels, int bits,
                  const ImageLimits &limits, std::string &reason) {
    if (width == 0 || height == 0) {
        reason = "the image has no pixels (" + std::to_string(width) + " x " +
                 std::to_string(height) + ")";
        return false;
    }
    const auto side = static_cast<unsigned long>(limits.maxSide);
    if (width > side || height > side) {
        reason = std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is larger than " + limits.sideLimitName + " of " +
                 std::to_string(limits.maxSide) + " pixels a side";
        return false;
    }
    // Both sides are at most 16384 here, so the product fits in 64 bits many times over.
    const std::uint64_t bytes = std::uint64_t{width} * height * static_cast<unsigned>(channels) *
                                static_cast<unsigned>(bits / 8);
    if (bytes > limits.maxBytes) {
        reason = std::to_string(width) + " x " + std::to_string(height) + " pixels take " +
                 sizeText(bytes) + " decoded, more than the " + sizeText(limits.maxBytes) +
                 " allowed for one image";
        return false;
    }
    return true;
}

// ---- PNG

struct PngState {
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    std::string reason;
    std::vector<png_bytep> rows;
};

void pngError(png_structp png, png_const_charp message) {
    auto *state = static_cast<PngState *>(png_get_error_ptr(png));
    if (state->reason.empty()) {
        state->reason = std::string("corrupt PNG data: ") + message;
    }
    png_longjmp(png, 1);
}

// Warnings are for damage libpng repairs or skips (a bad ancillary chunk): the image is whole.
void pngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void pngRead(png_structp png, png_bytep out, std::size_t count) {
    auto *state = static_cast<PngState *>(png_get_io_ptr(png));
    if (state->size - state->at < count) {
        state->reason = "the PNG file ends early (truncated)";
        png_error(png, "truncated");
    }
    std::memcpy(out, state->data + state->at, count);
    state->at += count;
}

// The part of the PNG decoder that may be jumped out of; true when the image is decoded.
bool decodePngData(png_structp png, png_infop info, PngState &state, bool bottomRowFirst,
                   const ImageLimits &limits, DecodedImage &image) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &state, pngRead);
    // Ours is the one size check, with the viewer's own message.
    png_set_user_limits(png, 0x7fffffffU, 0x7fffffffU);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    // The sides are checked on the header's word, before libpng sizes its row buffers; the
    // bytes again below, once the channels the transformations give are known.
    if (!withinLimits(width, height, 1, 8, limits, state.reason)) {
        return false;
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16 && littleEndian()) {
        png_set_swap(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = png_get_channels(png, info);
    image.bits = png_get_bit_depth(png, info);
    const std::size_t rowBytes = std::size_t{width} * static_cast<unsigned>(image.channels) *
                                 static_cast<unsigned>(image.bits / 8);
    if (png_get_rowbytes(png, info) != rowBytes ||
        !withinLimits(width, height, image.channels, image.bits, limits, state.reason)) {
        if (state.reason.empty()) {
            state.reason = "unexpected PNG layout";
        }
        return false;
    }
    image.pixels.resize(rowBytes * height);
    state.rows.resize(height);
    for (png_uint_32 row = 0; row < height; ++row) {
        const png_uint_32 at = bottomRowFirst ? height - 1 - row : row;
        state.rows[row] = image.pixels.data() + rowBytes * at;
    }
    png_read_image(png, state.rows.data());
    png_read_end(png, nullptr);
    return true;
}

bool decodePng(const unsigned char *data, std::size_t size, bool bottomRowFirst,
               const ImageLimits &limits, DecodedImage &image, std::string &reason) {
    PngState state;
    state.data = data;
    state.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        reason = "out of memory for the PNG decoder";
        return false;
    }
    const bool decoded = decodePngData(png, info, state, bottomRowFirst, limits, image);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) {
        image = DecodedImage();
        reason = state.reason;
    }
    return decoded;
}

// ---- JPEG

// A progressive JPEG may hold any number of scans, each a pass over the whole image; real
// encoders write about ten. A file of thousands of tiny scans would keep the decoder busy for
// minutes, so more than this is refused.
constexpr int maxJpegScans = 500;

struct JpegState {
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    std::string reason;
    std::string firstWarning;
    std::vector<JSAMPROW> rows;
};

JpegState *stateOf(j_common_ptr info) {
    // The error manager is the state's first member, and the state a standard-layout struct.
    return reinterpret_cast<JpegState *>(info->err);
}

std::string jpegMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    return text;
}

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
    JpegState *state = stateOf(info);
    if (state->reason.empty()) {
        state->reason = "corrupt JPEG data: " + jpegMessage(info);
    }
    std::longjmp(state->jump, 1);
}

// Level -1 is a warning: damage the decoder papers over (a truncated file gets grey rows).
// The first is kept, and the image refused: a picture half made up is not the file's.
void jpegEmitMessage(j_common_ptr info, int level) {
    JpegState *state = stateOf(info);
    if (level < 0 && state->firstWarning.empty()) {
        state->firstWarning = jpegMessage(info);
    }
}

void jpegProgress(j_common_ptr info) {
    auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > maxJpegScans) {
        stateOf(info)->reason = "the JPEG file has more than " + std::to_string(maxJpegScans) +
                                " scans, more than any real encoder writes";
        std::longjmp(stateOf(info)->jump, 1);
    }
}

bool decodeJpegData(jpeg_decompress_struct &info, JpegState &state, const unsigned char *data,
                    std::size_t size, bool bottomRowFirst, const ImageLimits &limits,
                    DecodedImage &image) {
    if (setjmp(state.jump)) {
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &state.progress;
    // The decoder's own buffers (a progressive image's coefficients) within the same bound;
    // past it, it fails rather than spilling to disk.
    info.mem->max_memory_to_use = static_cast<long>(limits.maxBytes);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        state.reason = "a CMYK JPEG image, which is not supported (only greyscale and colour)";
        return false;
    }
    if (!withinLimits(info.image_width, info.image_height, grey ? 1 : 3, 8, limits, state.reason)) {
        return false;
    }
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    image.width = static_cast<int>(info.output_width);
    image.height = static_cast<int>(info.output_height);
    image.channels = info.output_components;
    image.bits = 8;
    const std::size_t rowBytes =
        std::size_t{info.output_width} * static_cast<unsigned>(info.output_components);
    image.pixels.resize(rowBytes * info.output_height);
    state.rows.resize(1);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION row =
            bottomRowFirst ? info.output_height - 1 - info.output_scanline : info.output_scanline;
        state.rows[0] = image.pixels.data() + rowBytes * row;
        jpeg_read_scanlines(&info, state.rows.data(), 1);
    }
    jpeg_finish_decompress(&info);
    if (!state.firstWarning.empty()) {
        state.reason = "corrupt JPEG data: " + state.firstWarning;
        return false;
    }
    return true;
}

bool decodeJpeg(const unsigned char *data, std::size_t size, bool bottomRowFirst,
                const ImageLimits &limits, DecodedImage &image, std::string &reason) {
    JpegState state;
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = jpegErrorExit;
    state.errors.emit_message = jpegEmitMessage;
    state.progress.progress_monitor = jpegProgress;
    const bool decoded = decodeJpegData(info, state, data, size, bottomRowFirst, limits, image);
    jpeg_destroy_decompress(&info);
    if (!decoded) {
        image = DecodedImage();
        reason = state.reason;
    }
    return decoded;
}

} // namespace

bool imageWithinLimits(unsigned long width, unsigned long height, int channels, int bits,
                       const ImageLimits &limits, std::string &reason) {
    return withinLimits(width, height, channels, bits, limits, reason);
}

bool decodeImage(const unsigned char *data, std::size_t size, bool bottomRowFirst,
                 const ImageLimits &limits, DecodedImage &image, std::string &reason) {
    image = DecodedImage();
    if (size == 0) {
        reason = "the file is empty";
        return false;
    }
    switch (imageFormatOf(data, size)) {
    case ImageFormat::png:
        return decodePng(data, size, bottomRowFirst, limits, image, reason);
    case ImageFormat::jpeg:
        return decodeJpeg(data, size, bottomRowFirst, limits, image, reason);
    case ImageFormat::dds:
        return decodeDdsImage(data, size, bottomRowFirst, limits, image, reason);
    case ImageFormat::psd:
        return decodePsd(data, size, bottomRowFirst, limits, image, reason);
    case ImageFormat::unknown:
        reason = "not an image of a format textures are read from (" +
                 std::string(imageFormatList()) + ")";
        return false;
    default:
        return decodeOtherImage(data, size, bottomRowFirst, limits, image, reason);
    }
}

bool readBinaryFile(const std::string &path, std::size_t maxBytes, std::vector<unsigned char> &data,
                    std::string &reason) {
    data.clear();
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // A FIFO or a device could keep the frame loop waiting for ever; images are files.
    if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? "a directory, not an image file" : "not a regular file";
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    // The file as it stands in one read, straight into its buffer; then on in chunks to the
    // end, for a file that grew meanwhile, within the limit.
    bool ok = true;
    if (status.st_size > 0 && static_cast<std::uintmax_t>(status.st_size) <= maxBytes) {
        data.resize(static_cast<std::size_t>(status.st_size));
        data.resize(std::fread(data.data(), 1, data.size(), file));
    }
    unsigned char chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) {
            if (std::ferror(file) != 0) {
                reason = std::strerror(errno);
                ok = false;
            }
            break;
        }
        if (data.size() + got > maxBytes) {
            reason = "larger than " + std::to_string(maxBytes >> 20) +
                     " MiB, the limit for an image file";
            ok = false;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    std::fclose(file);
    if (!ok) {
        data.clear();
    }
    return ok;
}

bool loadImageFile(const std::string &path, bool bottomRowFirst, const ImageLimits &limits,
                   DecodedImage &image, std::string &reason) {
    std::vector<unsigned char> data;
    if (!readBinaryFile(path, maxImageFileBytes, data, reason)) {
        image = DecodedImage();
        return false;
    }
    return decodeImage(data.data(), data.size(), bottomRowFirst, limits, image, reason);
}
