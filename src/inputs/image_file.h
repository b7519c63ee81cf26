// Decoding the image files that textures are made from (PNG, JPEG, BMP, TGA, PNM, Radiance HDR,
// GIF, PSD and DDS, told by their first bytes), with bounded memory: an image's size is
// checked against the limits before any pixel is allocated.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The most pixels an image may have on a side, whatever the driver takes: far above any real
// texture, and it keeps a file that claims 100000 x 100000 from being taken at its word.
constexpr int maxImageSide = 16384;
// The most the decoded pixels of one image may take, in bytes: 8192 x 8192 at 8 bits, RGBA,
// or 4096 x 4096 at 16 bits, RGBA, twice over.
constexpr std::size_t maxImageBytes = std::size_t{256} << 20;
// The most an image file may hold, in bytes. A compressed image is smaller than its pixels,
// so nothing real comes near this; it bounds what a device or a runaway file is read into.
constexpr std::size_t maxImageFileBytes = std::size_t{256} << 20;

struct DecodedImage {
    int width = 0;
    int height = 0;
    // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA: palette images come out as RGB or RGBA, and a
    // transparent colour (tRNS) as an alpha channel.
    int channels = 0;
    // 8 or 16; 16-bit samples are in the machine's own byte order. Lower depths come out as 8.
    // 32: 32-bit floating-point samples, in the machine's own layout (Radiance HDR, float DDS).
    int bits = 8;
    // Rows of width * channels samples, packed (no padding), in the order asked for.
    std::vector<unsigned char> pixels;
};

struct ImageLimits {
    // The largest side allowed, and what to call it in a message when an image exceeds it.
    int maxSide = maxImageSide;
    std::string sideLimitName = "the viewer's limit";
    std::size_t maxBytes = maxImageBytes;
};

// Decodes an image of any of the formats above (told by its first bytes, not its name) held
// in memory; of a DDS file, its first image (decoded when block-compressed). The values
// are as stored: no gamma or colour conversion. bottomRowFirst puts the image's last row first,
// as GL's 2D textures take it (the image's top row at t = 1). False with reason set (a short
// phrase, no file name) when the data is corrupt, truncated, of another format, or too large.
bool decodeImage(const unsigned char *data, std::size_t size, bool bottomRowFirst,
                 const ImageLimits &limits, DecodedImage &image, std::string &reason);

// Whether width x height of channels samples of bits each is within the limits; says why not
// (the reason the decoders give).
bool imageWithinLimits(unsigned long width, unsigned long height, int channels, int bits,
                       const ImageLimits &limits, std::string &reason);

// Reads the file at path (binary, at most maxImageFileBytes) and decodes it as decodeImage does.
bool loadImageFile(const std::string &path, bool bottomRowFirst, const ImageLimits &limits,
                   DecodedImage &image, std::string &reason);

// Reads a file whole, at most maxBytes; false with reason set (the C library's words, or the
// limit) when it cannot.
bool readBinaryFile(const std::string &path, std::size_t maxBytes, std::vector<unsigned char> &data,
                    std::string &reason);
