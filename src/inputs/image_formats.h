// The image formats textures are read from, told by their first bytes, and the decoding of
// those that go through stb_image: BMP, TGA, PNM, Radiance HDR and GIF.
#pragma once

#include <cstddef>
#include <string>

#include "inputs/image_file.h"

enum class ImageFormat { unknown, png, jpeg, bmp, tga, pnm, hdr, gif, psd, dds };

// The format the data's first bytes name. TGA has no signature: a file is taken for one when
// nothing else matches and its header holds only values TGA defines.
ImageFormat imageFormatOf(const unsigned char *data, std::size_t size);
// "BMP", "Radiance HDR", ...
const char *imageFormatName(ImageFormat format);
// The formats read, for messages: "PNG, JPEG, BMP, ...".
const char *imageFormatList();

// Decodes a BMP, TGA, PNM, Radiance HDR or GIF (its first frame) held in memory, as
// decodeImage does: the size checked from the header before anything is decoded, a file cut
// short refused rather than filled with black. HDR comes out as 32-bit floats, RGB; GIF as
// RGBA; PNM at 8 or 16 bits, its samples scaled to the full range when its largest value is
// another than 255 or 65535.
bool decodeOtherImage(const unsigned char *data, std::size_t size, bool bottomRowFirst,
                      const ImageLimits &limits, DecodedImage &image, std::string &reason);
