// @noise3d: a tiling volume of gradient noise for sampler3D, as procedural shaders (marble,
// wood, clouds) sample it.
#pragma once

#include "inputs/image_file.h"

constexpr int defaultNoiseSize = 128;
// The octaves' lattices: 4, 8, 16 and 32 cells across the volume.
constexpr int noiseBaseFrequency = 4;

// A volume of size x size x size texels, RGBA at 16 bits, slices one after another in the
// image's rows (height size * size). Channel k (r, g, b, a) holds octave k alone: gradient
// noise of noiseBaseFrequency * 2^k cells across, amplitude 2^-(k+2) about a mean of the same,
// so that r lies in 0 to 0.5, g in 0 to 0.25, ..., and the four add up to four-octave noise
// in 0 to 1. Each octave's lattice repeats across the volume: the texture tiles without seams.
void makeNoiseVolume(int size, DecodedImage &volume);
