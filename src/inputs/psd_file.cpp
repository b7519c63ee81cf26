// PSD's composite image, read here rather than by stb_image, which reads the rest of the
// formats: its PSD reader tells a 16-bit file by bytes it has not read (the file's size is
// skipped with a sizeof, so its depth is read from the wrong place), and it takes the white
// matte out of partial alpha with a float-to-byte conversion whose result is undefined where a
// file's colour lies below the matte (the fuzzer's find). The composite is a fixed header,
// three sections to skip, and the channels one after another, raw or PackBits.
#include "inputs/psd_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::uint32_t big32(const unsigned char *at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
           (std::uint32_t{at[2]} << 8) | at[3];
}

unsigned big16(const unsigned char *at) {
    return (static_cast<unsigned>(at[0]) << 8) | at[1];
}

const char truncated[] = "the PSD file ends early (truncated)";

// One row of PackBits into out (rowBytes of them); false when the row's data is malformed.
bool unpackRow(const unsigned char *in, std::size_t inBytes, unsigned char *out,
               std::size_t rowBytes) {
    std::size_t at = 0;
    std::size_t written = 0;
    while (written < rowBytes) {
        if (at >= inBytes) {
            return false;
        }
        // PackBits' header is a signed byte: 0 to 127 literal, -1 to -127 a run, -128 nothing.
        const unsigned byte = in[at++];
        const int header = byte < 128 ? static_cast<int>(byte) : static_cast<int>(byte) - 256;
        if (header >= 0) {
            const auto count = static_cast<std::size_t>(header) + 1;
            if (count > inBytes - at || count > rowBytes - written) {
                return false;
            }
            std::memcpy(out + written, in + at, count);
            at += count;
            written += count;
        } else if (header != -128) {
            const auto count = static_cast<std::size_t>(1 - header);
            if (at >= inBytes || count > rowBytes - written) {
                return false;
            }
            std::memset(out + written, in[at++], count);
            written += count;
        }
    }
    return true;
}

} // namespace

bool decodePsd(const unsigned char *data, std::size_t size, bool bottomRowFirst,
               const ImageLimits &limits, DecodedImage &image, std::string &reason) {
    image = DecodedImage();
    if (size < 26) {
        reason = truncated;
        return false;
    }
    const unsigned version = big16(data + 4);
    const unsigned channels = big16(data + 12);
    const std::uint32_t height = big32(data + 14);
    const std::uint32_t width = big32(data + 18);
    const unsigned depth = big16(data + 22);
    const unsigned mode = big16(data + 24);
    if (version != 1) {
        reason = version == 2 ? "a large-document PSB file, which is not read"
                              : "corrupt PSD header: version " + std::to_string(version);
        return false;
    }
    if (mode != 1 && mode != 3) {
        reason = "a PSD file of colour mode " + std::to_string(mode) +
                 ", which is not read (RGB and greyscale are)";
        return false;
    }
    const unsigned colours = mode == 3 ? 3 : 1;
    if (channels < colours || channels > 56) {
        reason = "corrupt PSD header: " + std::to_string(channels) + " channels for a " +
                 (mode == 3 ? "RGB" : "greyscale") + " image";
        return false;
    }
    if (depth != 8 && depth != 16) {
        reason = "a PSD file of " + std::to_string(depth) +
                 " bits a channel, which is not read "
                 "(8 and 16 are)";
        return false;
    }
    const bool alpha = channels > colours;
    const int outChannels = static_cast<int>(colours + (alpha ? 1 : 0));
    const int bits = static_cast<int>(depth);
    if (!imageWithinLimits(width, height, outChannels, bits, limits, reason)) {
        return false;
    }
    // The colour mode's data, the image resources, the layers: each a length and its bytes.
    std::size_t at = 26;
    for (int section = 0; section < 3; ++section) {
        if (size - at < 4) {
            reason = truncated;
            return false;
        }
        const std::uint32_t length = big32(data + at);
        at += 4;
        if (length > size - at) {
            reason = truncated;
            return false;
        }
        at += length;
    }
    if (size - at < 2) {
        reason = truncated;
        return false;
    }
    const unsigned compression = big16(data + at);
    at += 2;
    if (compression > 1) {
        reason = "a PSD file whose composite is zip-compressed, which is not read (raw and "
                 "PackBits are)";
        return false;
    }
    const std::size_t sampleBytes = depth / 8;
    const std::size_t rowBytes = std::size_t{width} * sampleBytes;
    const auto used = static_cast<std::size_t>(outChannels);
    // The raw planes, or PackBits with each row's count first: what the file must hold at
    // least, checked before anything is allocated.
    const std::size_t rows = std::size_t{height} * channels;
    if (compression == 0 ? size - at < rowBytes * std::size_t{height} * used
                         : size - at < rows * 2) {
        reason = truncated;
        return false;
    }
    std::vector<unsigned char> planes(rowBytes * std::size_t{height} * used);
    if (compression == 0) {
        std::memcpy(planes.data(), data + at, planes.size());
    } else {
        const unsigned char *counts = data + at;
        std::size_t from = at + rows * 2;
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t count = big16(counts + row * 2);
            if (count > size - from) {
                reason = truncated;
                return false;
            }
            // The channels past colour and alpha are skipped over.
            if (row < std::size_t{height} * used &&
                !unpackRow(data + from, count, planes.data() + row * rowBytes, rowBytes)) {
                reason = "corrupt PSD data: a row's PackBits do not make its pixels";
                return false;
            }
            from += count;
        }
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = outChannels;
    image.bits = bits;
    image.pixels.resize(planes.size());
    const std::size_t plane = rowBytes * std::size_t{height};
    const unsigned full = depth == 16 ? 65535 : 255;
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t row = bottomRowFirst ? height - 1 - y : y;
        for (std::size_t x = 0; x < width; ++x) {
            unsigned values[4] = {};
            for (std::size_t c = 0; c < used; ++c) {
                const unsigned char *sample =
                    planes.data() + c * plane + y * rowBytes + x * sampleBytes;
                values[c] = depth == 16 ? big16(sample) : sample[0];
            }
            // The composite is matted against white where alpha is partial: each colour is
            // c a + full (1 - a). Taken out, within the range a file's rounding may leave.
            const unsigned a = alpha ? values[used - 1] : full;
            if (a != 0 && a != full) {
                for (std::size_t c = 0; c < colours; ++c) {
                    const long unmatted =
                        (static_cast<long>(values[c]) - static_cast<long>(full - a)) *
                        static_cast<long>(full) / static_cast<long>(a);
                    values[c] =
                        static_cast<unsigned>(std::clamp(unmatted, 0L, static_cast<long>(full)));
                }
            }
            unsigned char *out = image.pixels.data() + (row * width + x) * used * sampleBytes;
            for (std::size_t c = 0; c < used; ++c) {
                if (depth == 16) {
                    const auto sample = static_cast<std::uint16_t>(values[c]);
                    std::memcpy(out + c * 2, &sample, 2);
                } else {
                    out[c] = static_cast<unsigned char>(values[c]);
                }
            }
        }
    }
    return true;
}
