// The benchmark's figures for the formats beyond PNG and JPEG: a large BMP, TGA and Radiance
// HDR against stb_image alone, and a BC1 DDS uploaded compressed against reading the file.
#pragma once

// Needs the benchmark's window and GLEW. Writes its files into a temporary directory and
// prints its figures on standard output.
void measureImageFormats();
