// The benchmark's figures for the sound: the analysis of one frame (the copy of its window,
// the transform, the smoothing), the first frame of a ten-minute file against a one-second
// one (decoding ahead), and a run of frames reading @audio against the same run without it.
// Prints figures; asserts nothing.
// usage: sv-audio-bench
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_util.h"
#include "inputs/audio_analysis.h"
#include "inputs/audio_file.h"

namespace {

// A 16-bit mono WAV of seconds of a tone with a beat, at 44.1 kHz.
void writeWav(const std::string &path, double seconds) {
    const int rate = 44100;
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    const auto put = [&out](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            out.put(static_cast<char>((value >> (8 * i)) & 0xff));
        }
    };
    out << "RIFF";
    put(36 + count * 2, 4);
    out << "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out << "data";
    put(count * 2, 4);
    for (std::uint32_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double v =
            0.4 * std::sin(2 * 3.14159265 * 440.0 * t) * (0.5 + 0.5 * std::cos(7.0 * t));
        put(static_cast<std::uint32_t>(static_cast<std::int16_t>(v * 32767)), 2);
    }
}

// Seconds from opening the file to the first frame's window read.
double firstWindow(const std::string &path) {
    const auto start = std::chrono::steady_clock::now();
    SoundFile sound;
    std::string reason;
    if (!openSoundFile(path, sound, reason)) {
        std::fprintf(stderr, "sv-audio-bench: %s: %s\n", path.c_str(), reason.c_str());
        std::exit(1);
    }
    std::vector<float> window(audioWindowSamples);
    soundSamples(sound, 0, audioWindowSamples, window.data());
    return secondsSince(start);
}

// Seconds of a whole run of the viewer.
double runSeconds(const std::string &command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "sv-audio-bench: failed: %s\n", command.c_str());
        std::exit(1);
    }
    return secondsSince(start);
}

} // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("sv-audio-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string shortFile = (folder / "short.wav").string();
    const std::string longFile = (folder / "long.wav").string();
    // The frames' own ten seconds, so that the runs compare frames, not the decoding of a
    // longer file than they read.
    const std::string framesFile = (folder / "frames.wav").string();
    writeWav(shortFile, 1.0);
    writeWav(longFile, 600.0);
    writeWav(framesFile, 10.0);

    // The analysis alone, over a window of the tone.
    AudioAnalysis analysis;
    std::vector<float> window(audioWindowSamples);
    for (int n = 0; n < audioWindowSamples; ++n) {
        window[static_cast<std::size_t>(n)] = static_cast<float>(std::sin(n * 0.0627));
    }
    AudioFrame frame{};
    const int analyses = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < analyses; ++i) {
        analyseAudio(analysis, window.data(), frame);
    }
    std::printf("sound: analysis of one frame (2048 samples): %.1f us\n",
                secondsSince(start) / analyses * 1e6);

    std::vector<double> shortTimes;
    std::vector<double> longTimes;
    for (int i = 0; i < 5; ++i) {
        shortTimes.push_back(firstWindow(shortFile));
        longTimes.push_back(firstWindow(longFile));
    }
    const double shortFirst = median(shortTimes);
    const double longFirst = median(longTimes);
    std::printf("sound: first frame's window of a 1-second file %.2f ms, of a 10-minute file "
                "%.2f ms (%.2f times)\n",
                shortFirst * 1e3, longFirst * 1e3, longFirst / shortFirst);

    // Whole runs of 600 frames (ten seconds at 60 a second), the same effect with and without
    // the sound's image.
    const std::string frag = (folder / "bars.frag").string();
    std::ofstream(frag) << "#ifdef SOUND\n"
                           "#define LEVEL texture(iChannel0, vec2(uv.x, 0.25)).r\n"
                           "#else\n"
                           "#define LEVEL 0.5 + 0.5 * sin(uv.x * 40.0 + iTime)\n"
                           "#endif\n"
                           "void mainImage(out vec4 o, in vec2 p) {\n"
                           "    vec2 uv = p / iResolution.xy;\n"
                           "    o = vec4(step(uv.y, LEVEL), 0.2, 0.4, 1.0);\n"
                           "}\n";
    const std::string common =
        std::string(SV_BINARY) + " --headless --size 256x256 --frames " + "0:599 --output - ";
    const std::string with = common + "--audio " + framesFile +
                             " --uniform iChannel0=@audio --define SOUND " + frag + " > /dev/null";
    const std::string without = common + frag + " > /dev/null";
    std::vector<double> withTimes;
    std::vector<double> withoutTimes;
    for (int i = 0; i < 5; ++i) {
        withTimes.push_back(runSeconds(with));
        withoutTimes.push_back(runSeconds(without));
    }
    const double withRun = median(withTimes);
    const double withoutRun = median(withoutTimes);
    std::printf("sound: 600 frames of 256x256 reading @audio %.3f s, without it %.3f s (%.3f "
                "times)\n",
                withRun, withoutRun, withRun / withoutRun);
    std::filesystem::remove_all(folder);
    return 0;
}
