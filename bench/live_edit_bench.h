// The benchmark's live-editing figures: save-to-screen latency under --watch, and what
// watching costs a frame.
#pragma once

// Needs the benchmark's window, GLEW loaded, at 500 x 500. Starts the viewer with --watch on
// copies of the pair in a temporary directory, in a run of its own, drives frames through
// GLUT's own loop (the watch polls from a GLUT timer) and prints its figures on standard
// output. The benchmark's own run comes back after it, its program current.
void measureLiveEditing(const char *vertexPath, const char *fragmentPath);
