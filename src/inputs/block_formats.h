// The block-compressed texture formats of DDS files (BC1 to BC5, BC7): their blocks decoded to
// texels, for drivers that lack the format, and turned upside down without decoding where the
// format allows it.
#pragma once

#include <cstddef>

enum class BlockFormat { none, bc1, bc2, bc3, bc4, bc4Signed, bc5, bc5Signed, bc7 };

// Bytes a 4 x 4 block takes: 8 for BC1 and BC4, 16 for the others.
std::size_t blockBytes(BlockFormat format);
// Bytes a level of width x height takes: whole blocks, those at the edges padded.
std::size_t blockLevelBytes(BlockFormat format, int width, int height);
// "BC1", "BC4 (signed)", ...
const char *blockFormatName(BlockFormat format);
// Whether the format's values are signed (-1 to 1): BC4 and BC5 signed.
bool blockFormatSigned(BlockFormat format);

// Decodes one block into 16 texels, row by row, four channels each. Unsigned formats give
// bytes (0 to 255); signed ones give floats (-1 to 1) through decodeSignedBlock. BC4 reads as
// (r, 0, 0, 1) and BC5 as (r, g, 0, 1), as GL samples them.
void decodeBlock(BlockFormat format, const unsigned char *block, unsigned char texels[64]);
void decodeSignedBlock(BlockFormat format, const unsigned char *block, float texels[64]);

// Turns a level upside down in place, blocks and the rows within them, where the format's
// blocks allow it (BC1 to BC5: their rows are fields of their own) and the level's rows fill
// its blocks (a height that is a multiple of 4, or below 4). False, the level untouched,
// otherwise: a BC7 block's partitions and anchors are not symmetric, and a height such as 6
// would need rows of two blocks in one.
bool flipBlockLevel(BlockFormat format, unsigned char *data, int width, int height);
