// A sound file (--audio FILE) decoded on a thread of its own into its mono mix, ahead of the
// frames that read it, so that a long file does not hold up the first frame.
#pragma once

#include <memory>
#include <string>

struct SoundDecoding;

struct SoundFile {
    SoundFile();
    ~SoundFile();
    SoundFile(const SoundFile &) = delete;
    SoundFile &operator=(const SoundFile &) = delete;
    std::unique_ptr<SoundDecoding> decoding;
    int sampleRate = 0;
    int channels = 0;
    // Its length in samples, as its header gives it.
    long long length = 0;
};

// Opens path and starts decoding it (WAV, FLAC, Ogg Vorbis, MP3, and the other formats of
// Debian's libsndfile). False with the reason (no file name, no line end) when it cannot be
// opened or is no sound the library decodes, or is too long to hold.
bool openSoundFile(const std::string &path, SoundFile &sound, std::string &reason);

// The mono mix's samples first .. first + count - 1 into out, waiting for the decoder where it
// has not reached them yet; 0 (silence) before the sound's start and after its end.
void soundSamples(SoundFile &sound, long long first, int count, float *out);
