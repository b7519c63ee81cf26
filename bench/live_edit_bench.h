// The benchmark's live-editing figures: save-to-screen latency under --watch, and what
// watching costs a frame.
#pragma once

// Needs the benchmark's window, GLEW and the fixed-function state, at 500 x 500. Works on
// copies of the pair in a temporary directory, drives frames through GLUT's own loop (the
// watch polls from a GLUT timer) and prints its figures on standard output.
void measureLiveEditing(const char *vertexPath, const char *fragmentPath);
