// Writes one rendered picture as an 8-bit RGB PNG file, so that no half-written file is ever
// seen under the final name.
#pragma once

#include <string>

// The zlib level frames are written with, chosen on `make bench`'s figures: the last level of
// zlib's fast matching. From level 4 on a frame takes twice as long to encode.
constexpr int pngCompressionLevel = 3;

// Writes the width x height picture in pixels (4 bytes a pixel, RGBA, the bottom row first,
// as glReadPixels hands it over; the alpha byte is dropped) to path. The file is written
// under a temporary name in the same folder and renamed into place once complete. Returns
// false with problem set (one line, naming path, no program name) when it cannot be written.
// A temporary name next to path that no other writer, in this process or another, picks at
// the same time (the rename into place must stay within one file system).
std::string temporaryName(const std::string &path);

bool writePng(const std::string &path, const unsigned char *pixels, int width, int height,
              int compressionLevel, std::string &problem);
