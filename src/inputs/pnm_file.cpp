// PNM's header and the forms stb_image leaves out. stb_image reads binary PGM and PPM (P5,
// P6) only; Debian's netpbm library reads the rest, but from a FILE, reporting every error by
// ending the process unless a process-wide jump buffer is set. The text forms are numbers
// separated by spaces and P4 is one bit a pixel: written here, each sample checked.
#include "inputs/pnm_file.h"

#include <cstdint>
#include <cstring>

namespace {

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips spaces and comments ('#' to the end of the line).
void skipSpace(const unsigned char *data, std::size_t size, std::size_t &at) {
    while (at < size) {
        if (data[at] == '#') {
            while (at < size && data[at] != '\n' && data[at] != '\r') {
                ++at;
            }
        } else if (isSpace(data[at])) {
            ++at;
        } else {
            return;
        }
    }
}

// A decimal number after optional spaces and comments; false when there is none. Values
// beyond any real size are capped, for the limits to refuse.
bool readNumber(const unsigned char *data, std::size_t size, std::size_t &at,
                unsigned long &value) {
    skipSpace(data, size, at);
    if (at >= size || data[at] < '0' || data[at] > '9') {
        return false;
    }
    value = 0;
    while (at < size && data[at] >= '0' && data[at] <= '9') {
        if (value < 1000000000UL) {
            value = value * 10 + (data[at] - '0');
        }
        ++at;
    }
    return true;
}

const char truncated[] = "the PNM file ends early (truncated)";

void put(DecodedImage &image, std::size_t sample, unsigned long value, unsigned long maxValue) {
    if (image.bits == 16) {
        const auto scaled = static_cast<std::uint16_t>((value * 65535 + maxValue / 2) / maxValue);
        std::memcpy(&image.pixels[sample * 2], &scaled, 2);
    } else {
        image.pixels[sample] = static_cast<unsigned char>((value * 255 + maxValue / 2) / maxValue);
    }
}

} // namespace

bool isPnm(const unsigned char *data, std::size_t size) {
    return size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' && isSpace(data[2]);
}

bool readPnmHeader(const unsigned char *data, std::size_t size, PnmHeader &header,
                   std::string &reason) {
    header = PnmHeader();
    if (!isPnm(data, size)) {
        reason = "not a PNM file";
        return false;
    }
    header.kind = data[1] - '0';
    std::size_t at = 2;
    const bool bitmap = header.kind == 1 || header.kind == 4;
    if (!readNumber(data, size, at, header.width) || !readNumber(data, size, at, header.height) ||
        (!bitmap && !readNumber(data, size, at, header.maxValue))) {
        reason = at >= size ? truncated
                            : "corrupt PNM header: a size or the largest value is not a number";
        return false;
    }
    if (header.maxValue == 0 || header.maxValue > 65535) {
        reason = "corrupt PNM header: the largest value is " + std::to_string(header.maxValue) +
                 " (1 to 65535)";
        return false;
    }
    // One space ends the header; the text forms allow any number before their first sample.
    if (at >= size || !isSpace(data[at])) {
        reason = at >= size ? truncated : "corrupt PNM header: no space after it";
        return false;
    }
    header.dataAt = at + 1;
    return true;
}

bool decodePnmOwnForms(const unsigned char *data, std::size_t size, const PnmHeader &header,
                       bool bottomRowFirst, const ImageLimits &limits, DecodedImage &image,
                       std::string &reason) {
    image = DecodedImage();
    const int channels = header.kind == 3 ? 3 : 1;
    const int bits = header.maxValue > 255 ? 16 : 8;
    if (!imageWithinLimits(header.width, header.height, channels, bits, limits, reason)) {
        return false;
    }
    const std::size_t width = header.width;
    const std::size_t height = header.height;
    const std::size_t samples = width * height * static_cast<std::size_t>(channels);
    const std::size_t left = size - header.dataAt;
    // What the pixels take at the least: P4 its rows of bits, P1 a digit a pixel, P2 and P3 a
    // digit and a space a sample. Less than that is a file cut short, said before allocating.
    const std::size_t rowBytes = (width + 7) / 8;
    const std::size_t least = header.kind == 4   ? rowBytes * height
                              : header.kind == 1 ? samples
                                                 : 2 * samples - 1;
    if (left < least) {
        reason = truncated;
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = channels;
    image.bits = bits;
    image.pixels.resize(samples * static_cast<std::size_t>(bits / 8));
    std::size_t at = header.dataAt;
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t row = bottomRowFirst ? height - 1 - y : y;
        for (std::size_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const std::size_t sample = (row * width + x) * static_cast<std::size_t>(channels) +
                                           static_cast<std::size_t>(c);
                unsigned long value = 0;
                if (header.kind == 4) {
                    value = (data[at + y * rowBytes + x / 8] >> (7 - x % 8)) & 1U;
                } else if (header.kind == 1) {
                    // Plain PBM's digits need no spaces between them.
                    skipSpace(data, size, at);
                    if (at >= size) {
                        reason = truncated;
                        image = DecodedImage();
                        return false;
                    }
                    if (data[at] != '0' && data[at] != '1') {
                        reason = "corrupt PNM data: a PBM pixel that is neither 0 nor 1";
                        image = DecodedImage();
                        return false;
                    }
                    value = data[at++] - '0';
                } else if (!readNumber(data, size, at, value)) {
                    reason =
                        at >= size ? truncated : "corrupt PNM data: a sample that is not a number";
                    image = DecodedImage();
                    return false;
                }
                if (value > header.maxValue) {
                    reason = "corrupt PNM data: a sample of " + std::to_string(value) +
                             ", above the largest value " + std::to_string(header.maxValue);
                    image = DecodedImage();
                    return false;
                }
                // In PBM 1 is black.
                if (header.kind == 1 || header.kind == 4) {
                    value = 1 - value;
                }
                put(image, sample, value, header.maxValue);
            }
        }
    }
    return true;
}

void scalePnmSamples(DecodedImage &image, unsigned long maxValue) {
    const unsigned long full = image.bits == 16 ? 65535 : 255;
    if (maxValue == full || maxValue == 0) {
        return;
    }
    const std::size_t samples = image.pixels.size() / static_cast<std::size_t>(image.bits / 8);
    for (std::size_t i = 0; i < samples; ++i) {
        unsigned long value = 0;
        if (image.bits == 16) {
            std::uint16_t stored = 0;
            std::memcpy(&stored, &image.pixels[i * 2], 2);
            value = stored;
        } else {
            value = image.pixels[i];
        }
        put(image, i, value > maxValue ? maxValue : value, maxValue);
    }
}
