// Writes one rendered picture as a baseline JPEG file (--output FILE.jpg), so that no
// half-written file is ever seen under the final name, as the PNG files are.
#pragma once

#include <string>

// The quality frames are written with when --quality is not given.
constexpr int defaultJpegQuality = 90;

// Whether an --output name (or pattern) ends in .jpg or .jpeg, in any case.
bool isJpegName(const std::string &name);

// Writes the width x height picture in pixels (RGBA, the bottom row first, as glReadPixels
// hands it over; the alpha byte is dropped) to path at quality 1 to 100. Returns false with
// problem set (one line, naming path, no program name) when it cannot be written.
bool writeJpeg(const std::string &path, const unsigned char *pixels, int width, int height,
               int quality, std::string &problem);
