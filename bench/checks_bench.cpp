// The cost of the checks that every build of a run with options gets: the after-link steps
// (the uniforms nothing feeds, the fragment inputs nothing writes) run once a build and cost
// no frame; the frame pays for the occlusion query of the build's first frame and for asking,
// once a frame, whether its result has come. Each block is a build's first 100 frames.
#include "checks_bench.h"

#include <vector>

#include "bench_util.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

unsigned long lastCount = 0;

void keepCount(unsigned long samples) {
    lastCount = samples;
}

double block(bool checked) {
    if (checked) {
        frameListeners().samplesCounted = {keepCount};
        countNextDraw();
    }
    const double seconds = viewerBlock(100);
    frameListeners().samplesCounted.clear();
    return seconds;
}

} // namespace

ChecksFrameCost measureCheckFrames() {
    block(true);
    block(false);
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> ratios;
    for (int pair = 0; pair < 40; ++pair) {
        double withoutTime = 0.0;
        if (pair % 2 == 1) {
            withoutTime = block(false);
        }
        const double withTime = block(true);
        if (pair % 2 == 0) {
            withoutTime = block(false);
        }
        with.push_back(withTime);
        without.push_back(withoutTime);
        ratios.push_back(withTime / withoutTime);
    }
    settleSampleCount();
    return {median(with), median(without), median(ratios)};
}
