// Putting a texture's images into GL: 1D, 2D, cube-map and 3D textures, decoded pixels of 8,
// 16 or 32-bit float samples, or blocks of a compressed format, with the file's mipmap levels
// or GL's own.
#pragma once

#include <GL/glew.h>

#include "inputs/texture_levels.h"

// Whether the driver takes blocks of the format compressed.
bool driverHasBlockFormat(BlockFormat format);

// Puts levels into object on unit as target (GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or
// GL_TEXTURE_3D): every face and level given; with one level and decoded pixels, the rest are
// made by GL, with one compressed level the texture has that one alone. A cube map's faces are
// stored in the one format that holds them all (a grey face among colour ones as colour).
void storeLevels(GLenum target, GLuint object, GLuint unit, const TextureLevels &levels);

// Puts a row of pixels into object on unit as a 1D texture, with its mipmaps.
void storeRow(GLuint object, GLuint unit, const DecodedImage &row);

// image converted to channels and bits (grey to colour by copying, alpha added at its full
// value, 8 to 16 bits by repeating the byte, integers to floats by their fraction of the
// full value), as one 3D texture of slices of different forms needs.
DecodedImage convertedImage(const DecodedImage &image, int channels, int bits);

// The channels and bits that hold every image given: colour if any is colour, alpha if any
// has it, the widest depth.
void commonForm(const std::vector<const DecodedImage *> &images, int &channels, int &bits);
