// The sound's spectrum and waveform, one frame at a time. The transform is KissFFT's real one
// (Debian's libkissfft-dev, BSD): FFTW would do the same but is GPL, which would bind the
// whole viewer, and one 2048-point transform a frame needs none of its speed.
#include "inputs/audio_analysis.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <vector>

struct AudioSpectrum {
    kiss_fftr_cfg transform = nullptr;
    std::vector<float> window;
    std::vector<float> windowed;
    std::vector<kiss_fft_cpx> bins;
    // Each bin's smoothed magnitude, carried from frame to frame.
    std::vector<double> smoothed;
};

AudioAnalysis::AudioAnalysis() : spectrum(new AudioSpectrum) {
    AudioSpectrum &s = *spectrum;
    s.transform = kiss_fftr_alloc(audioWindowSamples, 0, nullptr, nullptr);
    // Blackman's window with alpha 0.16, as the sites' analysers use.
    const double pi = 3.14159265358979323846;
    s.window.resize(audioWindowSamples);
    for (int n = 0; n < audioWindowSamples; ++n) {
        const double x = static_cast<double>(n) / audioWindowSamples;
        s.window[static_cast<std::size_t>(n)] =
            static_cast<float>(0.42 - 0.5 * std::cos(2.0 * pi * x) + 0.08 * std::cos(4.0 * pi * x));
    }
    s.windowed.resize(audioWindowSamples);
    s.bins.resize(audioWindowSamples / 2 + 1);
    s.smoothed.assign(audioWindowSamples / 2 + 1, 0.0);
}

AudioAnalysis::~AudioAnalysis() {
    kiss_fftr_free(spectrum->transform);
}

void resetAudioAnalysis(AudioAnalysis &analysis) {
    std::fill(analysis.spectrum->smoothed.begin(), analysis.spectrum->smoothed.end(), 0.0);
}

namespace {

// A magnitude in decibels mapped to 0..1 over the range, clamped.
float mappedDecibels(double magnitude) {
    const double range = audioMaxDecibels - audioMinDecibels;
    const double decibels = magnitude > 0.0 ? 20.0 * std::log10(magnitude) : audioMinDecibels;
    return static_cast<float>(std::clamp((decibels - audioMinDecibels) / range, 0.0, 1.0));
}

} // namespace

void analyseAudio(AudioAnalysis &analysis, const float *samples, AudioFrame &frame) {
    AudioSpectrum &s = *analysis.spectrum;
    double squares = 0.0;
    for (int n = 0; n < audioWindowSamples; ++n) {
        const auto i = static_cast<std::size_t>(n);
        s.windowed[i] = samples[n] * s.window[i];
        squares += static_cast<double>(samples[n]) * samples[n];
    }
    frame.volume = static_cast<float>(std::sqrt(squares / audioWindowSamples));
    kiss_fftr(s.transform, s.windowed.data(), s.bins.data());
    for (int k = 0; k < audioTexels; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double re = s.bins[i].r;
        const double im = s.bins[i].i;
        const double magnitude = std::sqrt(re * re + im * im) / audioWindowSamples;
        double &smooth = s.smoothed[i];
        smooth = audioSmoothing * smooth + (1.0 - audioSmoothing) * magnitude;
        if (!std::isfinite(smooth)) {
            smooth = 0.0;
        }
        frame.spectrum[k] = mappedDecibels(smooth);
        frame.unsmoothed[k] = mappedDecibels(magnitude);
    }
    const float *last = samples + (audioWindowSamples - audioTexels);
    for (int n = 0; n < audioTexels; ++n) {
        frame.waveform[n] = std::clamp(0.5f + 0.5f * last[n], 0.0f, 1.0f);
    }
}
