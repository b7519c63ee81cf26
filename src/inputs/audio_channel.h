// @audio: the sound of --audio FILE as textures in their red channel. The image, laid out as
// the sharing sites lay it out, is 512 x 2 texels: row 0 the spectrum (0..1 over -100..-30
// dB, smoothed), row 1 the waveform (0.5 silence). The live-coding tools' forms are 512
// texels of a 1D texture each: the spectrum unsmoothed, smoothed, and its running integral
// over the seconds; and @volume is the window's loudness. Each frame reads the 2048 samples
// that end at its time: frame N's under --frame/--frames end at N / fps, with the smoothing
// and the integral run once a frame from frame 0, so that a late start or a shard gives the
// bytes of one whole run; on screen those that end at the window's clock, in step with time.
#pragma once

#include <GL/glew.h>

#include <string>

// What a texture of the sound holds: the 512 x 2 image (@audio), or one of the 1D forms
// (@audio spectrum, @audio smoothed, @audio integrated).
enum class AudioForm { image, spectrum, smoothed, integrated };

// Opens the sound of --audio for the run and starts decoding it: before the context, so that
// a file that cannot be read ends the run before a window opens. False with problem
// ("FILE: why", one line, no program name).
bool openAudio(const std::string &path, std::string &problem);
// Whether the run has a sound (openAudio succeeded).
bool audioOpen();
// The sound's samples a second; 44100, the sites' rate, without one.
int audioSampleRate();
// @volume: the root mean square of the frame's 2048 samples (0 for silence, 0.707 for a sine
// at full scale); 0 without a sound.
float audioVolume();

// How frames find their time: frames to files at fps (fixedRate), or on screen by the
// window's clock. Call once, before the first frame.
void setAudioClock(bool fixedRate, double fps);
// Brings the sound's textures and @volume to the frame's time: first in every frame, so that
// fragment-only mode's buffers read them too.
void bringAudioToFrame();

// A texture of the sound, stored on unit's 2D target (the image) or 1D target (the other
// forms), linear, clamped at the edges; the texture stays bound there. Silent (the spectrum
// 0, the waveform 0.5) until the first frame. flip: the image's row 0 at the top. Without a
// sound it is said, through inputError, and stays silent.
GLuint makeAudioTexture(GLuint unit, AudioForm form, bool flip, const std::string &origin);

// The form what follows @audio names: nothing for the image, or spectrum, smoothed or
// integrated. False, saying why, for anything else.
bool audioFormNamed(const std::string &argument, AudioForm &form, std::string &problem);
bool validAudioForm(const std::string &argument, std::string &problem);
// The form's words, as messages name it: "@audio", "@audio spectrum", ...
std::string audioFormText(AudioForm form);
