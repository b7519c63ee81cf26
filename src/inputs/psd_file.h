// PSD files: the composite image (the flattened picture every PSD holds after its layers), RGB
// or grey, with alpha where the file has an extra channel, at 8 or 16 bits.
#pragma once

#include <cstddef>
#include <string>

#include "inputs/image_file.h"

// Decodes a PSD held in memory, as decodeImage does: the size checked from the header before
// any pixel is allocated, a file cut short refused. A composite with alpha is matted against
// white in the file; the matte is taken out again, so that colours read as drawn.
bool decodePsd(const unsigned char *data, std::size_t size, bool bottomRowFirst,
               const ImageLimits &limits, DecodedImage &image, std::string &reason);
