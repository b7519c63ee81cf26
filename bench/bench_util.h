// What the benchmark's parts share: the clock, the median of a set of figures, and a timed
// block of the viewer's own frames.
#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "viewer/render.h"

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Seconds per frame over `frames` frames of the viewer, from the counter's current value.
inline double viewerBlock(int frames) {
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        drawFrame();
    }
    glFinish();
    return secondsSince(start) / frames;
}
