// The benchmark's figure for the viewer's own checks of a build: frames with the checks' steps
// hooked in and a build's occlusion query counted against the same frames without them.
#pragma once

struct ChecksFrameCost {
    double with; // median seconds per frame
    double without;
    double ratio; // median over the pairs of with / without
};

// Needs the benchmark's window at 500 x 500 with the scene set up and a program current.
ChecksFrameCost measureCheckFrames();
