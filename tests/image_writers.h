// Writes the image files of the formats beyond PNG and JPEG byte by byte, as each format's
// definition lays them out, so that every test shows exactly what its file holds: BMP, TGA,
// PNM, Radiance HDR, GIF, PSD and DDS, with the blocks of the compressed formats.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// width x height pixels of channels samples, top row first: 8-bit samples 0 to 255, 16-bit
// 0 to 65535.
struct TestImage {
    int width = 16;
    int height = 16;
    int channels = 3;
    int bits = 8;
    std::vector<unsigned> samples;
    unsigned at(int x, int y, int c) const {
        return samples[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                           static_cast<std::size_t>(channels) +
                       static_cast<std::size_t>(c)];
    }
};

// An image whose every texel differs: (17x + y, 16y + x, 255 - 9x - 5y, 40 + 13x + 2y), as
// many channels as asked, 8 bits (16: each value in the high byte, 7 times it plus 3 in the
// low one).
TestImage patternImage(int width, int height, int channels, int bits = 8);

// BMP: 24 bits a pixel (3 channels) or 32 with an alpha mask (4); rows bottom first as BMP
// stores them, or top first (a negative height) when topDown.
std::vector<unsigned char> bmpFile(const TestImage &image, bool topDown);
// TGA: grey (1 channel), 24 or 32 bits; run-length encoded when rle; the first row stored the
// top one when topOrigin, else the bottom one (TGA's default).
std::vector<unsigned char> tgaFile(const TestImage &image, bool rle, bool topOrigin);
// PNM of kind 1 to 6 (P1 ... P6): PBM takes samples 0 (black) and 255; the largest value
// maxValue, samples scaled from 0..255 (0..65535 for 16 bits) to it.
std::vector<unsigned char> pnmFile(const TestImage &image, int kind, unsigned maxValue);
// Radiance HDR of width x height RGBE pixels (four bytes each, top row first), flat or in
// the run-length form of scanlines.
std::vector<unsigned char> hdrFile(int width, int height, const std::vector<unsigned char> &rgbe,
                                   bool rle);
// The float a Radiance RGBE pixel's channel stands for.
float rgbeValue(unsigned char mantissa, unsigned char exponent);
// GIF87a of palette indices (top row first) with a palette of up to 256 colours.
std::vector<unsigned char> gifFile(int width, int height,
                                   const std::vector<std::array<unsigned char, 3>> &palette,
                                   const std::vector<unsigned char> &indices);
// PSD of an RGB (3 channels) or RGBA (4) composite at 8 or 16 bits, raw or PackBits.
std::vector<unsigned char> psdFile(const TestImage &image, bool rle);

// A DDS header and its data.
struct DdsSpec {
    int width = 16;
    int height = 16;
    int mipmaps = 0; // the header's count; 0 none
    // One of: fourCC ("DXT1", ...), a DX10 format (dxgi != 0), or the masks of an
    // uncompressed format with its flags.
    std::string fourCc;
    std::uint32_t dxgi = 0;
    std::uint32_t pixelFlags = 0;
    std::uint32_t bitCount = 0;
    std::array<std::uint32_t, 4> masks{};
    bool cube = false;
    std::vector<unsigned char> data;
};
std::vector<unsigned char> ddsFile(const DdsSpec &spec);

// The uncompressed pixels of image as a DDS of 8-bit RGBA (or RGB) stores them: B, G, R, A.
std::vector<unsigned char> ddsPixels(const TestImage &image);

// One block of each compressed format: endpoints and sixteen indices (texel i at row i / 4,
// column i % 4).
std::vector<unsigned char> bc1Block(std::uint16_t colour0, std::uint16_t colour1,
                                    const std::array<int, 16> &indices);
std::vector<unsigned char> bc4Block(unsigned char value0, unsigned char value1,
                                    const std::array<int, 16> &indices);
// BC7 mode 6: one subset, RGBA endpoints of 7 bits and a P-bit each (so any 8-bit value
// whose last bit is the P-bit's), 4-bit indices (texel 0's below 8).
std::vector<unsigned char> bc7Mode6Block(const std::array<unsigned char, 4> &endpoint0,
                                         const std::array<unsigned char, 4> &endpoint1,
                                         const std::array<int, 16> &indices);
// 5:6:5 from 8-bit values (their top bits), and back as GL widens them.
std::uint16_t rgb565(unsigned r, unsigned g, unsigned b);
std::array<unsigned, 3> from565(std::uint16_t colour);
