// @audio: the sound of --audio FILE as an image of 512 x 2 texels in its red channel, laid
// out as the sharing sites lay it out: row 0 the spectrum (0..1 over -100..-30 dB, smoothed),
// row 1 the waveform (0.5 silence). Each frame reads the 2048 samples that end at its time:
// frame N's under --frame/--frames end at N / fps, with the smoothing run once a frame from
// frame 0, so that a late start or a shard gives the bytes of one whole run; on screen those
// that end at the window's clock, in step with time.
#pragma once

#include <GL/glew.h>

#include <string>

// Opens the sound of --audio for the run and starts decoding it: before the context, so that
// a file that cannot be read ends the run before a window opens. False with problem
// ("FILE: why", one line, no program name).
bool openAudio(const std::string &path, std::string &problem);
// Whether the run has a sound (openAudio succeeded).
bool audioOpen();
// The sound's samples a second; 44100, the sites' rate, without one.
int audioSampleRate();

// Makes each frame bring the sound's textures to the frame's time: frames to files at fps
// (fixedRate), or on screen by the window's clock. Call once, before the first frame.
void followAudio(bool fixedRate, double fps);

// A texture of the sound, stored on unit's 2D target (linear, clamped at the edges; the
// texture stays bound there): the spectrum 0 and the waveform 0.5 until the first frame.
// flip: row 0 at the top. Without a sound it is said, through inputError, and stays silent.
GLuint makeAudioTexture(GLuint unit, bool flip, const std::string &origin);

// Whether what follows @audio is a form it has (only the 512 x 2 image: nothing); says why
// not.
bool validAudioForm(const std::string &argument, std::string &problem);
