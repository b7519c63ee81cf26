// Decoding a sound file ahead with libsndfile (Debian's libsndfile1-dev: WAV, FLAC, Ogg
// Vorbis and, from 1.1, MP3). The decoder runs on a thread of its own, block by block, into
// the mix; a frame waits only for the samples its window ends at, which the decoder reaches
// long before a frame does, but the first frame does not wait for the whole file.
#include "inputs/audio_file.h"

#include <sndfile.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The longest sound held: its mix takes 4 bytes a sample (512 MiB here, 50 minutes at
// 44.1 kHz), so a file claiming more is refused before anything is kept.
constexpr long long maxSoundSamples = 1LL << 27;
constexpr int blockFrames = 16384;

} // namespace

// Shared by the decoder's thread and the frames: the mix is written below decoded by the
// thread alone and read below decoded by the frames alone.
struct SoundDecoding {
    SNDFILE *file = nullptr;
    int channels = 1;
    long long length = 0;
    std::unique_ptr<float[]> mix;
    std::atomic<long long> decoded{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::condition_variable progress;
    std::thread thread;
};

namespace {

void decode(SoundDecoding &d) {
    std::vector<float> block(static_cast<std::size_t>(blockFrames) *
                             static_cast<std::size_t>(d.channels));
    long long at = 0;
    while (at < d.length && !d.stopping.load()) {
        const long long want = std::min<long long>(blockFrames, d.length - at);
        const sf_count_t got = sf_readf_float(d.file, block.data(), want);
        if (got <= 0) {
            break;
        }
        for (sf_count_t frame = 0; frame < got; ++frame) {
            float sum = 0.0f;
            for (int c = 0; c < d.channels; ++c) {
                sum += block[static_cast<std::size_t>(frame * d.channels + c)];
            }
            d.mix[static_cast<std::size_t>(at + frame)] = sum / static_cast<float>(d.channels);
        }
        at += got;
        {
            const std::lock_guard<std::mutex> guard(d.lock);
            d.decoded.store(at);
        }
        d.progress.notify_all();
    }
    // A file cut short ends where its samples do: the rest reads as silence.
    {
        const std::lock_guard<std::mutex> guard(d.lock);
        d.finished.store(true);
    }
    d.progress.notify_all();
}

// libsndfile's words ("Format not recognised.") as a reason: no capital, no full stop.
std::string libraryReason(SNDFILE *file) {
    std::string text = sf_strerror(file);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

} // namespace

SoundFile::SoundFile() = default;

SoundFile::~SoundFile() {
    if (decoding == nullptr) {
        return;
    }
    decoding->stopping.store(true);
    if (decoding->thread.joinable()) {
        decoding->thread.join();
    }
    sf_close(decoding->file);
}

bool openSoundFile(const std::string &path, SoundFile &sound, std::string &reason) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // A FIFO or a device could keep the decoder waiting for ever; sounds are files.
    if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? "a directory, not a sound file" : "not a regular file";
        return false;
    }
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        reason = "not a sound file the viewer decodes (WAV, FLAC, Ogg Vorbis, MP3): " +
                 libraryReason(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 1) {
        sf_close(file);
        reason = "the file holds no sound (no samples)";
        return false;
    }
    if (info.frames > maxSoundSamples) {
        sf_close(file);
        reason = "the sound is " + std::to_string(info.frames) + " samples long, more than the " +
                 std::to_string(maxSoundSamples) + " the viewer holds";
        return false;
    }
    // A first block decoded now: a file whose header reads but whose samples do not is said
    // here, not found out by a frame.
    std::vector<float> first(static_cast<std::size_t>(info.channels));
    if (sf_readf_float(file, first.data(), 1) < 1) {
        reason = "its samples cannot be decoded: " + libraryReason(file);
        sf_close(file);
        return false;
    }
    sf_seek(file, 0, SEEK_SET);
    auto decoding = std::make_unique<SoundDecoding>();
    decoding->file = file;
    decoding->channels = info.channels;
    decoding->length = info.frames;
    decoding->mix.reset(new float[static_cast<std::size_t>(info.frames)]);
    sound.decoding = std::move(decoding);
    sound.sampleRate = info.samplerate;
    sound.channels = info.channels;
    sound.length = info.frames;
    SoundDecoding &d = *sound.decoding;
    d.thread = std::thread([&d] { decode(d); });
    return true;
}

void soundSamples(SoundFile &sound, long long first, int count, float *out) {
    SoundDecoding &d = *sound.decoding;
    const long long end = first + count;
    const long long needed = std::min(end, d.length);
    if (d.decoded.load() < needed && !d.finished.load()) {
        std::unique_lock<std::mutex> guard(d.lock);
        d.progress.wait(guard, [&] { return d.decoded.load() >= needed || d.finished.load(); });
    }
    const long long decoded = d.decoded.load();
    for (long long at = first; at < end; ++at) {
        out[at - first] = at >= 0 && at < decoded ? d.mix[static_cast<std::size_t>(at)] : 0.0f;
    }
}
