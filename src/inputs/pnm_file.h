// PNM files (PBM, PGM, PPM): their header, and the forms stb_image does not read: the text
// ones (P1, P2, P3) and binary PBM (P4).
#pragma once

#include <cstddef>
#include <string>

#include "inputs/image_file.h"

struct PnmHeader {
    // The digit of the magic number: 1 to 6 (P1 ... P6).
    int kind = 0;
    unsigned long width = 0;
    unsigned long height = 0;
    // The largest sample value: 1 for PBM, 1 to 65535 otherwise.
    unsigned long maxValue = 1;
    // Where the pixels begin.
    std::size_t dataAt = 0;
};

// Whether the data begins with a PNM magic number ("P1" to "P6" and a space).
bool isPnm(const unsigned char *data, std::size_t size);

// Reads the header; false with reason set when it is malformed.
bool readPnmHeader(const unsigned char *data, std::size_t size, PnmHeader &header,
                   std::string &reason);

// Decodes P1, P2, P3 and P4 files: grey (PBM: 1 is black) or RGB, 8 bits, or 16 when the
// largest value is above 255, samples scaled to the full range. The size is checked first,
// and against the data the file holds, before any pixel is allocated.
bool decodePnmOwnForms(const unsigned char *data, std::size_t size, const PnmHeader &header,
                       bool bottomRowFirst, const ImageLimits &limits, DecodedImage &image,
                       std::string &reason);

// Scales samples stored up to maxValue to the full range of their depth (255 or 65535), as
// the text forms come out; stb_image leaves binary PGM and PPM samples as stored.
void scalePnmSamples(DecodedImage &image, unsigned long maxValue);
