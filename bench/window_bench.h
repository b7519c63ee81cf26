// The benchmark's figures for working in the window: a frame with a failed build's messages
// over it against one without, and a frame seen through a moved camera against the fixed
// camera's.
#pragma once

struct WindowFrameCost {
    double overlay; // median seconds per frame with the messages shown
    double noOverlay;
    double overlayRatio; // median over the pairs of with / without
    // The camera turned half round: the fixed picture's mirror image.
    double movedCamera;
    double fixedCamera;
    double cameraRatio;
    double newCallsPerFrame; // with the messages shown
};

// Needs the benchmark's window at 500 x 500 with the scene set up and a program current.
// Times alternating blocks of frames; prints its figures on standard output. newCalls counts
// operator new since the start.
WindowFrameCost measureWindowFrames(long (*newCalls)());
