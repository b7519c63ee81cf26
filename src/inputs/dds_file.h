// DDS files: a 2D image or a cube map, uncompressed or block-compressed (BC1 to BC5, BC7),
// with the mipmap levels the file holds. The blocks stay compressed for a driver that has
// their format, and are decoded for one that has not.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "inputs/image_file.h"
#include "inputs/texture_levels.h"

struct DdsOptions {
    // Rows bottom first, blocks included, as GL's 2D textures take them (the image's top row
    // at t = 1). A cube map's faces go top row first, as the file holds them.
    bool bottomRowFirst = true;
    ImageLimits limits;
    // The compressed formats to keep compressed (the driver has them); others are decoded.
    bool keepBc1To3 = false;
    bool keepBc4And5 = false;
    bool keepBc7 = false;
    // Level 0 alone, whatever the file holds.
    bool firstLevelOnly = false;
    // Fill levels.topRow with the image's top row, decoded.
    bool topRow = false;
};

// Reads a DDS file held in memory into levels: one face or six, compressedFormat set when the
// blocks are kept. The size is checked from the header before anything is allocated, and the
// file must hold every level its header names. False with reason set (no file name) when the
// file is corrupt, cut short, beyond the limits, or of a kind not read (a volume, an array).
bool readDds(const unsigned char *data, std::size_t size, const DdsOptions &options,
             TextureLevels &levels, std::string &reason);
// The same for a file read whole into file, which it takes: blocks kept compressed stay where
// the file holds them (levels.blocks is the file), turned upside down in place, not copied.
bool readDds(std::vector<unsigned char> &&file, const DdsOptions &options, TextureLevels &levels,
             std::string &reason);

// decodeImage's part for DDS: the first level of a 2D DDS file, decoded.
bool decodeDdsImage(const unsigned char *data, std::size_t size, bool bottomRowFirst,
                    const ImageLimits &limits, DecodedImage &image, std::string &reason);
