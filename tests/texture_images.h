// Writes the image files the texture tests feed the viewer: every form of PNG and JPEG, made
// here with libpng and libjpeg so that each test shows what its image holds.
#pragma once

#include <array>
#include <string>
#include <vector>

// A PNG of width x height whose rows above the middle hold the samples top and the rest
// bottom, in the file's own layout: one sample per channel of colourType (PNG's numbers: 0
// grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA) at bits per sample; for a palette, the
// index. left, when given, replaces top in the left half of the top rows.
struct PngSpec {
    int width = 16;
    int height = 16;
    int colourType = 2;
    int bits = 8;
    bool interlaced = false;
    std::array<unsigned, 4> top{};
    std::array<unsigned, 4> bottom{};
    std::vector<std::array<unsigned char, 3>> palette;
    // tRNS: alpha of each palette entry, or for grey and RGB the one transparent colour.
    std::vector<unsigned> transparency;
};
void writePng(const std::string &path, const PngSpec &spec);

// A JPEG of width x height, grey (1 channel) or colour (3), top rows top and the rest bottom,
// at quality 100 without chroma subsampling, so that flat areas keep their values to within
// a step or two.
struct JpegSpec {
    int width = 16;
    int height = 16;
    int channels = 3;
    bool progressive = false;
    std::array<unsigned char, 3> top{};
    std::array<unsigned char, 3> bottom{};
};
void writeJpeg(const std::string &path, const JpegSpec &spec);

// A PNG of 8-bit RGB pixels, top row first.
void writeRgbPng(const std::string &path, int width, int height,
                 const std::vector<std::array<unsigned char, 3>> &pixels);
// A file holding bytes.
void writeBytes(const std::string &path, const std::vector<unsigned char> &bytes);
std::vector<unsigned char> readBytes(const std::string &path);
