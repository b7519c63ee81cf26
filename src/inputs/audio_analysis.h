// The sound's image as the sharing sites lay it out: 512 texels of spectrum and 512 of
// waveform, computed from the last 2048 samples of the sound's mono mix.
#pragma once

#include <memory>

// The samples one analysis reads, and the texels a row of the image has.
constexpr int audioWindowSamples = 2048;
constexpr int audioTexels = 512;

// The spectrum's settings as the sites compute it: each bin smoothed over time with this
// weight on its value before, then in decibels clamped to this range and mapped to 0..1.
constexpr double audioSmoothing = 0.8;
constexpr double audioMinDecibels = -100.0;
constexpr double audioMaxDecibels = -30.0;

struct AudioSpectrum;

// The transform and the smoothing's memory, from silence; the spectrum's state is the only
// thing one frame leaves to the next.
struct AudioAnalysis {
    AudioAnalysis();
    ~AudioAnalysis();
    AudioAnalysis(const AudioAnalysis &) = delete;
    AudioAnalysis &operator=(const AudioAnalysis &) = delete;
    std::unique_ptr<AudioSpectrum> spectrum;
};

// Back to silence: the smoothing forgets every frame before.
void resetAudioAnalysis(AudioAnalysis &analysis);

// One frame's analysis, every row of it 512 texels.
struct AudioFrame {
    // Each bin's magnitude over the window's length, smoothed with the frames before, in
    // decibels mapped to 0..1 (0 for silence).
    float spectrum[audioTexels];
    // The same bins unsmoothed: this frame's window alone.
    float unsmoothed[audioTexels];
    // The last 512 samples as 0..1 (0.5 silence, clamped at full scale).
    float waveform[audioTexels];
    // The root mean square of the window's samples, before any window is applied.
    float volume;
};

// One frame's analysis of samples (audioWindowSamples of them, the oldest first): a Blackman
// window, the transform, the magnitudes, the smoothing with the frames before.
void analyseAudio(AudioAnalysis &analysis, const float *samples, AudioFrame &frame);
