// The benchmark's figures for frames anywhere: whole runs of the viewer writing one turn of
// frames to PNG files without a display (EGL) against the same run under X, and to an mp4
// file against PNG files, with the peak memory of each run.
#pragma once

struct AnywhereRatios {
    double withoutDisplay = 0.0; // frames a second without a display / under X
    double video = 0.0;          // frames a second to mp4 / to PNG files
};

// Runs the viewer binary (needs the benchmark's display for the runs under X, and ffmpeg for
// the video). Prints its figures on standard output and returns the two ratios.
AnywhereRatios measureFramesAnywhere(const char *vertexPath, const char *fragmentPath);
