// The benchmark's figures for the uniforms' panel: a frame with the panel hidden (once shown,
// so that its frame listener is there) and shown, each against the same frame without it.
#pragma once

struct PanelFrameCost {
    double none; // median seconds per frame without the panel's listener
    double hidden;
    double shown;
    double hiddenRatio; // median over the pairs of hidden / none
    double shownRatio;
};

// Needs the benchmark's window with the fixed-function state. Builds a pair of its own with
// annotated uniforms and times alternating blocks of frames.
PanelFrameCost measurePanelFrames();
