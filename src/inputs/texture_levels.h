// A texture's images as they go to GL: faces, mipmap levels and slices, decoded pixels or
// blocks of a compressed format. Plain data, made by the loaders and taken by the upload.
#pragma once

#include <vector>

#include "inputs/block_formats.h"
#include "inputs/image_file.h"

struct TextureLevels {
    // 1, or 6 for a cube map (in GL's order: +x, -x, +y, -y, +z, -z).
    int faces = 1;
    // The mipmap levels given, each half the one before; 1: GL makes the rest.
    int levels = 1;
    // The slices of a 3D texture, one after another in each image's rows (height is a slice's
    // height times depth).
    int depth = 1;
    // The format of block-compressed images; none for decoded pixels.
    BlockFormat compressed = BlockFormat::none;
    // faces * levels images: the first face's levels from level 0, then the next face's. A
    // compressed one has its width and height, and no pixels: its blocks are in blocks.
    std::vector<DecodedImage> images;
    // The blocks of compressed images, as a DDS file holds them (the file itself, kept, its
    // levels turned in place), and where each image's are: blocks.data() + blockAt[i],
    // blockBytes[i] of them.
    std::vector<unsigned char> blocks;
    std::vector<std::size_t> blockAt;
    std::vector<std::size_t> blockBytes;
    // The image's top row, decoded, for a sampler1D; filled by loaders asked for it.
    DecodedImage topRow;

    const DecodedImage &image(int face, int level) const {
        return images[static_cast<std::size_t>(face) * static_cast<std::size_t>(levels) +
                      static_cast<std::size_t>(level)];
    }
};
