// The @noise3d volume: gradient noise from stb_perlin (Debian's libstb-dev, compiled here from
// its header), one octave a channel, each on a lattice that repeats across the volume (its
// wrap, at the octaves' periods of 4 to 32 cells, all powers of two as it needs).
#include "inputs/noise_volume.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

void makeNoiseVolume(int size, DecodedImage &volume) {
    volume = DecodedImage();
    volume.width = size;
    volume.height = size * size;
    volume.channels = 4;
    volume.bits = 16;
    const auto side = static_cast<std::size_t>(size);
    volume.pixels.resize(side * side * side * 8);
    std::vector<float> at(side);
    for (int octave = 0; octave < 4; ++octave) {
        const int period = noiseBaseFrequency << octave;
        // Texel centres, in lattice cells.
        for (std::size_t i = 0; i < side; ++i) {
            at[i] = static_cast<float>((static_cast<double>(i) + 0.5) / size * period);
        }
        const double amplitude = std::ldexp(1.0, -octave - 2);
        for (std::size_t z = 0; z < side; ++z) {
            for (std::size_t y = 0; y < side; ++y) {
                for (std::size_t x = 0; x < side; ++x) {
                    // Each octave a variation of its own (the seed), so that none repeats another.
                    const float n =
                        stb_perlin_noise3_seed(at[x], at[y], at[z], period, period, period, octave);
                    const double value = amplitude * (1.0 + std::clamp(double{n}, -1.0, 1.0));
                    const auto sample = static_cast<std::uint16_t>(std::lround(value * 65535.0));
                    std::memcpy(&volume.pixels[(((z * side + y) * side + x) * 4 +
                                                static_cast<std::size_t>(octave)) *
                                               2],
                                &sample, 2);
                }
            }
        }
    }
}
