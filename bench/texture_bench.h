// The benchmark's texture figures: loading a large PNG and JPEG against the decoders alone,
// and what four bound textures cost a frame.
#pragma once

// Needs the benchmark's window, GLEW and the program on screen, at 500 x 500. Writes its
// images into a temporary directory and prints its figures on standard output; returns the
// frame ratio, for the summary.
double measureTextures();
