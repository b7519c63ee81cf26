// Reads a text file into one NUL-terminated string for the shader compiler.
#pragma once

// Returns a new[]-allocated buffer the caller owns. Every line ends with exactly one '\n';
// a path that cannot be opened yields an empty string.
char *readTextFile(const char *path);
