// The sound's decoding and analysis where the build has neither libsndfile nor KissFFT (the
// Windows build, whose libraries do not hold them yet): --audio says so and the run ends.
#include "inputs/audio_analysis.h"
#include "inputs/audio_file.h"

struct AudioSpectrum {};
struct SoundDecoding {};

AudioAnalysis::AudioAnalysis() : spectrum(new AudioSpectrum) {}
AudioAnalysis::~AudioAnalysis() = default;

void resetAudioAnalysis(AudioAnalysis & /*analysis*/) {}

void analyseAudio(AudioAnalysis & /*analysis*/, const float * /*samples*/, AudioFrame &frame) {
    for (int i = 0; i < audioTexels; ++i) {
        frame.spectrum[i] = 0.0f;
        frame.unsmoothed[i] = 0.0f;
        frame.waveform[i] = 0.5f;
    }
    frame.volume = 0.0f;
}

SoundFile::SoundFile() = default;
SoundFile::~SoundFile() = default;

bool openSoundFile(const std::string & /*path*/, SoundFile & /*sound*/, std::string &reason) {
    reason = "this build of the viewer reads no sound files (the Windows build has no "
             "libsndfile yet)";
    return false;
}

void soundSamples(SoundFile & /*sound*/, long long /*first*/, int count, float *out) {
    for (int i = 0; i < count; ++i) {
        out[i] = 0.0f;
    }
}
