// The benchmark's figures for --mesh: loading a model of a million triangles against the
// library's own import, its frame against a bare loop drawing the same buffers, and the peak
// memory of a run with it against a run with the teapot.
#pragma once

// Needs the benchmark's window, GLEW and the fixed-function state, with the pair's program
// current. Writes its models into a temporary directory and removes them; newCalls counts the
// calls of operator new so far. Prints its figures on standard output.
void measureMeshes(const char *vertexPath, const char *fragmentPath, long (*newCalls)());
