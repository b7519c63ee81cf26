// The image formats beyond PNG and JPEG, decoded by stb_image (Debian's libstb-dev): one
// decoder for BMP, TGA, binary PNM, Radiance HDR and GIF, compiled here from its header with
// only those formats in (PSD is psd_file.h's, for the faults of stb_image's reader there).
// The code around it keeps the viewer's rules, which stb_image on its own does not:
// - the size is checked from the header (stbi_info) before anything is decoded, and no block
//   the decoder asks for may exceed what such an image needs (its allocator is ours);
// - a file cut short is refused: stb_image reads zeros past the end of its data, giving a
//   picture whose missing part is black or, in its run-length readers, looping for ever on
//   them. The data is handed over through callbacks, and the first read past its end jumps
//   out of the decoder (longjmp: its frames hold nothing with a destructor), whose blocks are
//   then freed by the allocator that tracks them;
// - the decoder writes into the image's own pixels (the allocator hands them over as its
//   output block), rows bottom first when asked (its per-thread flip), for the top row at t = 1.
#include "inputs/image_formats.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <csetjmp>
#include <cstring>
#include <limits>

#include "inputs/pnm_file.h"

namespace {

// The decoder's blocks during one call: the largest it may ask for (0 outside a call), and
// those it holds, so that a call jumped out of leaves none behind.
constexpr int mostBlocks = 64;
struct Blocks {
    std::size_t cap = 0;
    void *held[mostBlocks] = {};
    int count = 0;
    // The image's own pixels, handed to the decoder as the first block it asks for of their
    // size, its output, so that it decodes into them and nothing is copied after.
    unsigned char *output = nullptr;
    std::size_t outputBytes = 0;
    bool outputGiven = false;
};
// Not the run's: the decoder's allocation macros take no argument to reach a run through, and
// images are decoded on threads of their own; each call fills and empties its thread's blocks.
thread_local Blocks blocks;

void forget(void *block) {
    for (int i = 0; i < blocks.count; ++i) {
        if (blocks.held[i] == block) {
            blocks.held[i] = blocks.held[--blocks.count];
            return;
        }
    }
}

void *boundedMalloc(std::size_t size) {
    if (blocks.output != nullptr && !blocks.outputGiven && size == blocks.outputBytes) {
        blocks.outputGiven = true;
        return blocks.output;
    }
    if (size > blocks.cap || blocks.count == mostBlocks) {
        return nullptr;
    }
    void *block = std::malloc(size);
    if (block != nullptr) {
        blocks.held[blocks.count++] = block;
    }
    return block;
}

void *boundedRealloc(void *block, std::size_t size) {
    if (block != nullptr && block == blocks.output) {
        // The image's pixels cannot move: a block of its own, copied, as a decoder with no
        // such help would have.
        void *moved = boundedMalloc(size);
        if (moved != nullptr) {
            std::memcpy(moved, block, std::min(size, blocks.outputBytes));
        }
        return moved;
    }
    if (size > blocks.cap || (block == nullptr && blocks.count == mostBlocks)) {
        return nullptr;
    }
    // The block's slot is found before it may move: its old address is never read after.
    int slot = blocks.count;
    for (int i = 0; i < blocks.count; ++i) {
        if (blocks.held[i] == block) {
            slot = i;
            break;
        }
    }
    if (slot == mostBlocks) {
        return nullptr;
    }
    void *moved = std::realloc(block, size);
    if (moved != nullptr) {
        blocks.held[slot] = moved;
        if (slot == blocks.count) {
            ++blocks.count;
        }
    }
    return moved;
}

void boundedFree(void *block) {
    if (block != nullptr && block == blocks.output) {
        return;
    }
    forget(block);
    std::free(block);
}

} // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNM
#define STBI_ONLY_HDR
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS maxImageSide
#define STBI_MALLOC(size) boundedMalloc(size)
#define STBI_REALLOC(block, size) boundedRealloc(block, size)
#define STBI_FREE(block) boundedFree(block)
#include <stb/stb_image.h>

namespace {

bool littleEndian() {
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

bool startsWith(const unsigned char *data, std::size_t size, const char *text) {
    const std::size_t length = std::strlen(text);
    return size >= length && std::memcmp(data, text, length) == 0;
}

// TGA has no signature: its header must hold a known image type, a colour map only where the
// type has one, a pixel depth the type allows and a size.
bool isTga(const unsigned char *data, std::size_t size) {
    if (size < 18) {
        return false;
    }
    const int mapType = data[1];
    const int type = data[2];
    const int mapDepth = data[7];
    const int width = data[12] | (data[13] << 8);
    const int height = data[14] | (data[15] << 8);
    const int depth = data[16];
    const bool mapped = type == 1 || type == 9;
    const bool grey = type == 3 || type == 11;
    const bool colour = type == 2 || type == 10;
    if ((!mapped && !grey && !colour) || mapType > 1 || (mapped && mapType != 1) || width == 0 ||
        height == 0 || (data[17] & 0xc0) != 0) {
        return false;
    }
    if (mapType == 1 && mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32) {
        return false;
    }
    if (mapped) {
        return depth == 8 || depth == 16;
    }
    if (grey) {
        return depth == 8 || depth == 16;
    }
    return depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

// stb_image refills its buffer of 128 bytes as it reads; near the end of the data a refill
// gets less than it asks for, which is no sign of a file cut short. Any other read that gets
// less (a row read whole) is.
constexpr std::size_t refillBytes = 128;

// The data, handed to stb_image in the pieces it asks for; a read past the end jumps out.
struct Source {
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    bool pastEnd = false;
    std::jmp_buf jump{};
};

[[noreturn]] void endOfData(Source *source) {
    source->pastEnd = true;
    std::longjmp(source->jump, 1);
}

int readSource(void *user, char *out, int count) {
    auto *source = static_cast<Source *>(user);
    const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
    const std::size_t given = std::min(wanted, source->size - source->at);
    if (given < wanted && (given == 0 || wanted != refillBytes)) {
        endOfData(source);
    }
    std::memcpy(out, source->data + source->at, given);
    source->at += given;
    return static_cast<int>(given);
}

void skipSource(void *user, int count) {
    auto *source = static_cast<Source *>(user);
    if (count < 0) {
        const auto back = static_cast<std::size_t>(-static_cast<long>(count));
        source->at -= std::min(back, source->at);
    } else if (static_cast<std::size_t>(count) > source->size - source->at) {
        endOfData(source);
    } else {
        source->at += static_cast<std::size_t>(count);
    }
}

int sourceEnded(void *user) {
    const auto *source = static_cast<const Source *>(user);
    return source->at >= source->size ? 1 : 0;
}

const stbi_io_callbacks callbacks = {readSource, skipSource, sourceEnded};

// The decoder's message, as the rest of a sentence: "Corrupt GIF" becomes "corrupt GIF".
std::string decoderMessage() {
    std::string message = stbi_failure_reason() != nullptr ? stbi_failure_reason() : "unknown";
    if (message.size() > 1 && std::isupper(static_cast<unsigned char>(message[0])) != 0 &&
        std::islower(static_cast<unsigned char>(message[1])) != 0) {
        message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    }
    return message;
}

// Frees whatever blocks the decoder still holds (after a jump out of it) at the end of the
// scope, and caps its blocks within it.
struct DecoderScope {
    explicit DecoderScope(std::size_t cap) { blocks.cap = cap; }
    ~DecoderScope() {
        while (blocks.count > 0) {
            boundedFree(blocks.held[0]);
        }
        blocks = Blocks();
    }
    DecoderScope(const DecoderScope &) = delete;
    DecoderScope &operator=(const DecoderScope &) = delete;
};

enum class Call { info, bytes, shorts, floats };

// One call of the decoder on the data: the image's pixels (null for info, or on failure) and
// its size. Returns with source.pastEnd set when the data ran out. Nothing here has a
// destructor, for the jump.
void *decoderCall(Source &source, Call call, int &width, int &height, int &channels) {
    if (setjmp(source.jump) != 0) {
        return nullptr;
    }
    switch (call) {
    case Call::info:
        stbi_info_from_callbacks(&callbacks, &source, &width, &height, &channels);
        return nullptr;
    case Call::floats:
        return stbi_loadf_from_callbacks(&callbacks, &source, &width, &height, &channels, 0);
    case Call::shorts:
        return stbi_load_16_from_callbacks(&callbacks, &source, &width, &height, &channels, 0);
    default:
        return stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 0);
    }
}

} // namespace

ImageFormat imageFormatOf(const unsigned char *data, std::size_t size) {
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, pngSignature, 8) == 0) {
        return ImageFormat::png;
    }
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        return ImageFormat::jpeg;
    }
    if (startsWith(data, size, "DDS ")) {
        return ImageFormat::dds;
    }
    if (startsWith(data, size, "BM")) {
        return ImageFormat::bmp;
    }
    if (startsWith(data, size, "GIF87a") || startsWith(data, size, "GIF89a")) {
        return ImageFormat::gif;
    }
    if (startsWith(data, size, "8BPS")) {
        return ImageFormat::psd;
    }
    if (startsWith(data, size, "#?RADIANCE") || startsWith(data, size, "#?RGBE")) {
        return ImageFormat::hdr;
    }
    if (isPnm(data, size)) {
        return ImageFormat::pnm;
    }
    if (isTga(data, size)) {
        return ImageFormat::tga;
    }
    return ImageFormat::unknown;
}

const char *imageFormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::png:
        return "PNG";
    case ImageFormat::jpeg:
        return "JPEG";
    case ImageFormat::bmp:
        return "BMP";
    case ImageFormat::tga:
        return "TGA";
    case ImageFormat::pnm:
        return "PNM";
    case ImageFormat::hdr:
        return "Radiance HDR";
    case ImageFormat::gif:
        return "GIF";
    case ImageFormat::psd:
        return "PSD";
    case ImageFormat::dds:
        return "DDS";
    default:
        return "unknown";
    }
}

const char *imageFormatList() {
    return "PNG, JPEG, BMP, TGA, PNM, Radiance HDR, GIF, PSD, DDS";
}

bool decodeOtherImage(const unsigned char *data, std::size_t size, bool bottomRowFirst,
                      const ImageLimits &limits, DecodedImage &image, std::string &reason) {
    image = DecodedImage();
    const ImageFormat format = imageFormatOf(data, size);
    const std::string name = imageFormatName(format);
    PnmHeader pnm;
    if (format == ImageFormat::pnm) {
        if (!readPnmHeader(data, size, pnm, reason)) {
            return false;
        }
        if (pnm.kind <= 4) {
            return decodePnmOwnForms(data, size, pnm, bottomRowFirst, limits, image, reason);
        }
        // Sized from our reading of the header first: stb_image's reads a number of any length
        // into an int, which overflows.
        if (!imageWithinLimits(pnm.width, pnm.height, pnm.kind == 6 ? 3 : 1,
                               pnm.maxValue > 255 ? 16 : 8, limits, reason)) {
            return false;
        }
    }
    // stbi_info turns down the BMP kinds its decoder lacks with a word for every format; they
    // are named here.
    if (format == ImageFormat::bmp && size >= 34 && data[14] >= 40) {
        const unsigned compression = data[30] | (data[31] << 8);
        if (compression == 1 || compression == 2 || compression >= 4) {
            reason = compression <= 2 ? "a run-length BMP (RLE), which the decoder does not read"
                                      : "a BMP holding a JPEG or PNG, which is not read";
            return false;
        }
    }
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        reason = "the file is too large for the " + name + " decoder";
        return false;
    }
    const auto length = static_cast<int>(size);
    const std::string truncated = "the " + name + " file ends early (truncated)";
    // The header's word, before any pixel: stbi_info reads the header alone (for a GIF into a
    // state of some 30 KiB).
    int width = 0;
    int height = 0;
    int channels = 0;
    bool floating = false;
    bool wide = false;
    {
        const DecoderScope scope(std::size_t{1} << 20);
        if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
            Source source{data, size, 0, false, {}};
            decoderCall(source, Call::info, width, height, channels);
            reason = source.pastEnd ? truncated
                                    : "cannot decode the " + name + " file: " + decoderMessage();
            return false;
        }
        floating = stbi_is_hdr_from_memory(data, length) != 0;
        wide = !floating && stbi_is_16_bit_from_memory(data, length) != 0;
    }
    // A BMP stored top row first says so by a negative height, which stbi_info passes on.
    height = std::abs(height);
    const int bits = floating ? 32 : wide ? 16 : 8;
    // GIF always comes out as RGBA.
    const int outChannels = format == ImageFormat::gif ? 4 : channels;
    if (width <= 0 || height <= 0 || outChannels < 1 || outChannels > 4) {
        reason = "corrupt " + name + " header: " + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels of " + std::to_string(channels) + " channels";
        return false;
    }
    if (!imageWithinLimits(static_cast<unsigned long>(width), static_cast<unsigned long>(height),
                           outChannels, bits, limits, reason)) {
        return false;
    }
    // The decoder's blocks: the pixels, a copy while it converts, its tables; a header that its
    // decoding reads otherwise than stbi_info cannot make it take more.
    const std::size_t pixelBytes = static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 4 *
                                   static_cast<std::size_t>(bits / 8);
    const DecoderScope scope(2 * pixelBytes + (std::size_t{1} << 20));
    const std::size_t imageBytes = static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) *
                                   static_cast<std::size_t>(outChannels * bits / 8);
    image.pixels.resize(imageBytes);
    blocks.output = image.pixels.data();
    blocks.outputBytes = imageBytes;
    stbi_set_flip_vertically_on_load_thread(bottomRowFirst ? 1 : 0);
    Source source{data, size, 0, false, {}};
    int gotWidth = 0;
    int gotHeight = 0;
    int gotChannels = 0;
    void *pixels = decoderCall(source,
                               floating ? Call::floats
                               : wide   ? Call::shorts
                                        : Call::bytes,
                               gotWidth, gotHeight, gotChannels);
    if (pixels == nullptr) {
        image = DecodedImage();
        const char *failure = stbi_failure_reason();
        reason = source.pastEnd ? truncated
                 : failure != nullptr && std::strcmp(failure, "Out of memory") == 0
                     ? "out of memory decoding the " + name + " file"
                     : "cannot decode the " + name + " file: " + decoderMessage();
        return false;
    }
    if (gotWidth != width || gotHeight != height || gotChannels != outChannels) {
        stbi_image_free(pixels);
        image = DecodedImage();
        reason = "corrupt " + name + " file: its header and its data disagree on the image's size";
        return false;
    }
    image.width = width;
    image.height = height;
    image.channels = gotChannels;
    image.bits = bits;
    // Decoded into the image's own pixels, as it almost always is; otherwise copied from the
    // decoder's block.
    if (pixels != image.pixels.data()) {
        std::memcpy(image.pixels.data(), pixels, imageBytes);
        stbi_image_free(pixels);
    }
    if (format == ImageFormat::pnm) {
        // stb_image hands 16-bit PNM samples over in the file's byte order, big-endian.
        if (bits == 16 && littleEndian()) {
            for (std::size_t i = 0; i + 1 < image.pixels.size(); i += 2) {
                std::swap(image.pixels[i], image.pixels[i + 1]);
            }
        }
        scalePnmSamples(image, pnm.maxValue);
    }
    return true;
}
