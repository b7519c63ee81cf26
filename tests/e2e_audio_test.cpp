// --audio and @audio on the real binary: generated WAV files as a table of what the image's
// two rows must hold (a tone's bin, silence, full scale, a stereo mix, the smoothing after N
// frames), the frames of a late start and of shards byte for byte those of one run, the
// sound's formats, the window in step with the clock, and the mistakes said in one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// A WAV file of 32-bit floats, so that the samples the viewer reads are exactly these.
// samples: channels interleaved.
void writeFloatWav(const std::string &path, int rate, int channels,
                   const std::vector<float> &samples) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    const auto data = static_cast<std::uint32_t>(samples.size() * 4);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(3, 2); // IEEE float
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * channels * 4), 4);
    put(static_cast<std::uint32_t>(channels * 4), 2);
    put(32, 2);
    bytes += "data";
    put(data, 4);
    for (const float sample : samples) {
        std::uint32_t word = 0;
        static_assert(sizeof word == sizeof sample, "a float is 32 bits");
        std::memcpy(&word, &sample, 4);
        put(word, 4);
    }
    writeFile(path, bytes);
}

// seconds of sound at rate, each channel's sample at time t from wave(t, channel).
std::vector<float> sound(int rate, int channels, double seconds,
                         const std::function<double(double, int)> &wave) {
    std::vector<float> samples;
    const auto count = static_cast<long>(seconds * rate);
    for (long n = 0; n < count; ++n) {
        for (int c = 0; c < channels; ++c) {
            samples.push_back(static_cast<float>(wave(static_cast<double>(n) / rate, c)));
        }
    }
    return samples;
}

// The picture of the image's two rows, one pixel a texel: red the spectrum (row 0), green the
// waveform (row 1), blue iSampleRate / 100000.
const char *const rowsShader =
    "void mainImage(out vec4 o, in vec2 p) {\n"
    "    int x = int(p.x);\n"
    "    o = vec4(texelFetch(iChannel0, ivec2(x, 0), 0).r, texelFetch(iChannel0, ivec2(x, 1), "
    "0).r,\n"
    "             iSampleRate / 100000.0, 1.0);\n"
    "}\n";

struct Rows {
    std::string err;
    int exitCode = -1;
    Image image;
    int spectrum(int bin) const { return image.at(bin, 0).r; }
    int waveform(int x) const { return image.at(x, 0).g; }
};

// Frame of the sound file through rowsShader.
Rows renderRows(const TempDir &dir, const std::string &wav, long frame, double fps = 60.0,
                const std::string &shader = rowsShader) {
    const std::string frag = dir.path + "/rows.frag";
    writeFile(frag, shader);
    const std::string png = dir.path + "/rows.png";
    const Outcome outcome =
        runBinary({"--audio", wav, "--uniform", "iChannel0=@audio", "--size", "512x1", "--fps",
                   std::to_string(fps), "--frame", std::to_string(frame), "--output", png, frag});
    Rows rows;
    rows.err = outcome.err;
    rows.exitCode = outcome.exitCode;
    if (outcome.exitCode == 0) {
        rows.image = readPng(png).image;
    }
    return rows;
}

int brightestBin(const Rows &rows) {
    int best = 0;
    for (int bin = 1; bin < 512; ++bin) {
        if (rows.spectrum(bin) > rows.spectrum(best)) {
            best = bin;
        }
    }
    return best;
}

// The spectrum's texel for a smoothed magnitude, 0 to 255 as the picture rounds it.
double texelOf(double magnitude) {
    const double decibels = 20.0 * std::log10(magnitude);
    return std::fmin(1.0, std::fmax(0.0, (decibels + 100.0) / 70.0)) * 255.0;
}

struct AudioCase {
    const char *name;
    int rate;
    int channels;
    std::function<double(double, int)> wave;
    double fps;
    long frame;
    std::function<void(const Rows &)> check;
};

// A tone at the middle of bin k of the 2048-point transform.
double binFrequency(int k, int rate) {
    return k * static_cast<double>(rate) / 2048.0;
}

// The smoothing: frame 0's window is all before the sound (silence), each frame after it
// whole; a tone of amplitude a at the middle of a bin has the magnitude a * 0.42 / 2 there
// (the Blackman window's mean), so after N frames the bin holds that times 1 - 0.8^N.
AudioCase smoothingAfter(long frames) {
    const char *names[] = {"", "OneFrame", "TwoFrames", "", "", "FiveFrames"};
    return {frames < 6 ? names[frames] : "TwentyFrames",
            44100,
            1,
            [](double t, int) { return 0.01 * std::sin(2 * pi * binFrequency(32, 44100) * t); },
            10.0,
            frames,
            [frames](const Rows &rows) {
                const double expected = texelOf(0.01 * 0.21 * (1.0 - std::pow(0.8, frames)));
                EXPECT_NEAR(rows.spectrum(32), expected, 1.5);
                EXPECT_EQ(brightestBin(rows), 32);
            }};
}

const AudioCase audioCases[] = {
    {"ToneOf1kHzPeaksInItsBin", 44100, 1,
     [](double t, int) { return 0.01 * std::sin(2 * pi * 1000.0 * t); }, 60.0, 30,
     [](const Rows &rows) {
         // 1000 Hz is bin 46.4 at 44.1 kHz; far from it the window leaves nothing.
         EXPECT_EQ(brightestBin(rows), 46);
         EXPECT_GT(rows.spectrum(46), 100);
         EXPECT_EQ(rows.spectrum(10), 0);
         EXPECT_EQ(rows.spectrum(300), 0);
         EXPECT_EQ(rows.image.at(0, 0).b, 112) << "iSampleRate 44100";
     }},
    {"SilenceIsSpectrumZeroAndWaveformHalf", 22050, 1, [](double, int) { return 0.0; }, 60.0, 30,
     [](const Rows &rows) {
         for (int x = 0; x < 512; ++x) {
             ASSERT_EQ(rows.spectrum(x), 0) << x;
             ASSERT_NEAR(rows.waveform(x), 127.5, 0.5) << x;
         }
         EXPECT_EQ(rows.image.at(0, 0).b, 56) << "iSampleRate 22050";
     }},
    {"FullScaleClamps", 44100, 1,
     [](double t, int) { return 1.5 * std::sin(2 * pi * binFrequency(64, 44100) * t); }, 60.0, 30,
     [](const Rows &rows) {
         EXPECT_EQ(rows.spectrum(64), 255);
         int lowest = 255;
         int highest = 0;
         for (int x = 0; x < 512; ++x) {
             lowest = std::min(lowest, rows.waveform(x));
             highest = std::max(highest, rows.waveform(x));
         }
         EXPECT_EQ(lowest, 0);
         EXPECT_EQ(highest, 255);
     }},
    {"StereoMixesToMono", 44100, 2, [](double, int c) { return c == 0 ? 0.3 : 0.1; }, 60.0, 30,
     [](const Rows &rows) {
         // (0.3 + 0.1) / 2 = 0.2: the waveform 0.5 + 0.2 / 2 ... 0.6.
         EXPECT_NEAR(rows.waveform(0), 153, 1);
         EXPECT_NEAR(rows.waveform(511), 153, 1);
     }},
    {"OppositeChannelsCancel", 44100, 2,
     [](double t, int c) { return (c == 0 ? 0.5 : -0.5) * std::sin(2 * pi * 1000.0 * t); }, 60.0,
     30,
     [](const Rows &rows) {
         EXPECT_EQ(brightestBin(rows), 0);
         EXPECT_EQ(rows.spectrum(46), 0);
     }},
    smoothingAfter(1),
    smoothingAfter(2),
    smoothingAfter(5),
    smoothingAfter(20),
};

class AudioRows : public ::testing::TestWithParam<AudioCase> {};

TEST_P(AudioRows, HoldWhatTheSoundIs) {
    if (testingWindowsBuild()) {
        GTEST_SKIP()
            << "the Windows build reads no sound files yet (no libsndfile or KissFFT built for it)";
    }
    const AudioCase &c = GetParam();
    const TempDir dir;
    const std::string wav = dir.path + "/sound.wav";
    writeFloatWav(wav, c.rate, c.channels, sound(c.rate, c.channels, 3.0, c.wave));
    const Rows rows = renderRows(dir, wav, c.frame, c.fps);
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    ASSERT_EQ(rows.image.width, 512);
    c.check(rows);
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioRows, ::testing::ValuesIn(audioCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The live-coding forms: a tone at the middle of bin 32, 10 frames a second. After N frames the
// unsmoothed spectrum holds the tone's magnitude, the smoothed one that times 1 - 0.8^N, the
// integral the sum of the smoothed values times 0.1 s each, and @volume the tone's root mean
// square.
TEST(Audio, TheOneDimensionalFormsAndVolumeFollowTheSmoothing) {
    if (testingWindowsBuild()) {
        GTEST_SKIP()
            << "the Windows build reads no sound files yet (no libsndfile or KissFFT built for it)";
    }
    const TempDir dir;
    const std::string wav = dir.path + "/tone.wav";
    const double amplitude = 0.01;
    writeFloatWav(wav, 44100, 1, sound(44100, 1, 3.0, [=](double t, int) {
                      return amplitude * std::sin(2 * pi * binFrequency(32, 44100) * t);
                  }));
    const std::string frag = dir.path + "/forms.frag";
    writeFile(frag,
              "uniform sampler1D unsmoothed;\n"
              "uniform sampler1D smoothed;\n"
              "uniform sampler1D integrated;\n"
              "uniform float loudness;\n"
              "void mainImage(out vec4 o, in vec2 p) {\n"
              "    int x = int(p.x);\n"
              "    o = vec4(texelFetch(unsmoothed, x, 0).r, texelFetch(smoothed, x, 0).r,\n"
              "             x < 256 ? texelFetch(integrated, x, 0).r : loudness * 50.0, 1.0);\n"
              "}\n");
    const double magnitude = amplitude * 0.21;
    for (const long frames : {1L, 4L}) {
        SCOPED_TRACE(frames);
        const std::string png = dir.path + "/forms.png";
        const Outcome outcome =
            runBinary({"--audio", wav, "--uniform", "unsmoothed=@audio spectrum", "--uniform",
                       "smoothed=@audio smoothed", "--uniform", "integrated=@audio integrated",
                       "--uniform", "loudness=@volume", "--size", "512x1", "--fps", "10", "--frame",
                       std::to_string(frames), "--output", png, frag});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        const Image image = readPng(png).image;
        EXPECT_NEAR(image.at(32, 0).r, texelOf(magnitude), 1.5);
        EXPECT_NEAR(image.at(32, 0).g, texelOf(magnitude * (1.0 - std::pow(0.8, frames))), 1.5);
        double integral = 0.0;
        for (long k = 1; k <= frames; ++k) {
            integral += texelOf(magnitude * (1.0 - std::pow(0.8, k))) * 0.1;
        }
        EXPECT_NEAR(image.at(32, 0).b, integral, 1.5);
        EXPECT_NEAR(image.at(300, 0).b, amplitude / std::sqrt(2.0) * 50.0 * 255.0, 1.5);
        EXPECT_EQ(image.at(300, 0).r, 0);
    }
}

// A sound that changes all the time: a rising tone with a beat.
std::vector<float> chirp(int rate, double seconds) {
    return sound(rate, 1, seconds, [](double t, int) {
        return 0.3 * std::sin(2 * pi * (200.0 + 800.0 * t) * t) * (0.5 + 0.5 * std::cos(9.0 * t));
    });
}

TEST(Audio, ALateStartAndShardsWriteTheBytesOfOneRun) {
    if (testingWindowsBuild()) {
        GTEST_SKIP()
            << "the Windows build reads no sound files yet (no libsndfile or KissFFT built for it)";
    }
    const TempDir dir;
    const std::string wav = dir.path + "/chirp.wav";
    writeFloatWav(wav, 44100, 1, chirp(44100, 2.0));
    const std::string frag = dir.path + "/rows.frag";
    writeFile(frag, rowsShader);
    const auto run = [&](const std::string &folder, const std::vector<std::string> &more) {
        std::filesystem::create_directory(dir.path + "/" + folder);
        std::vector<std::string> args = {
            "--audio", wav,     "--uniform", "iChannel0=@audio",
            "--size",  "512x1", "--output",  dir.path + "/" + folder + "/f%02d.png"};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(frag);
        const Outcome outcome = runBinary(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    };
    run("whole", {"--frames", "0:11"});
    run("late", {"--frames", "7:11"});
    run("shard0", {"--frames", "0:11", "--shard", "0/2"});
    run("shard1", {"--frames", "0:11", "--shard", "1/2"});
    const auto frame = [&](const std::string &folder, int n) {
        char name[16];
        std::snprintf(name, sizeof name, "/f%02d.png", n);
        return readWholeFile(dir.path + "/" + folder + name);
    };
    // The frames differ from one another, so equal bytes are the same frame's.
    EXPECT_NE(frame("whole", 10), frame("whole", 11));
    for (int n = 7; n <= 11; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(frame("late", n), frame("whole", n));
    }
    for (int n = 0; n <= 11; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(frame("whole", n).empty());
        EXPECT_EQ(frame(n % 2 == 0 ? "shard0" : "shard1", n), frame("whole", n));
    }
}

// The formats music comes in, made from one WAV by ffmpeg: each read back to the same tone's
// bin.
TEST(Audio, FlacOggAndMp3AreDecoded) {
    if (testingWindowsBuild()) {
        GTEST_SKIP()
            << "the Windows build reads no sound files yet (no libsndfile or KissFFT built for it)";
    }
    const TempDir dir;
    const std::string wav = dir.path + "/tone.wav";
    writeFloatWav(wav, 44100, 1, sound(44100, 1, 2.0, [](double t, int) {
                      return 0.1 * std::sin(2 * pi * binFrequency(80, 44100) * t);
                  }));
    for (const char *format : {"flac", "ogg", "mp3"}) {
        SCOPED_TRACE(format);
        const std::string file = dir.path + "/tone." + format;
        const Outcome converted =
            runToEnd("/usr/bin/ffmpeg", {"ffmpeg", "-v", "error", "-i", wav, file}, {}, 60000);
        ASSERT_EQ(converted.exitCode, 0) << converted.err;
        const Rows rows = renderRows(dir, file, 60);
        ASSERT_EQ(rows.exitCode, 0) << rows.err;
        EXPECT_EQ(brightestBin(rows), 80);
    }
}

TEST(Audio, TheWindowsPictureFollowsTheSoundInStepWithTheClock) {
    if (testingWindowsBuild()) {
        GTEST_SKIP()
            << "the Windows build reads no sound files yet (no libsndfile or KissFFT built for it)";
    }
    const TempDir dir;
    // A tone for the first two seconds, then silence.
    const std::string wav = dir.path + "/tone.wav";
    writeFloatWav(wav, 44100, 1, sound(44100, 1, 4.0, [](double t, int) {
                      return t < 2.0 ? 0.5 * std::sin(2 * pi * 1000.0 * t) : 0.0;
                  }));
    const std::string frag = dir.path + "/loud.frag";
    writeFile(frag, "void mainImage(out vec4 o, in vec2 p) {\n"
                    "    o = vec4(texture(iChannel0, vec2(46.5 / 512.0, 0.25)).r, 0.0, 0.0, 1.0);\n"
                    "}\n");
    Viewer viewer({"--audio", wav, "--uniform", "iChannel0=@audio", frag});
    ASSERT_TRUE(viewer.waitForWindow());
    EXPECT_TRUE(viewer.waitForPicture(
        [](const Image &image) { return image.at(image.width / 2, image.height / 2).r > 200; }));
    EXPECT_TRUE(viewer.waitForPicture(
        [](const Image &image) { return image.at(image.width / 2, image.height / 2).r == 0; },
        10000));
}

// What ffprobe or ffmpeg says of a file, as one string.
std::string toolSays(const std::vector<std::string> &argv) {
    const Outcome outcome = runToEnd(argv[0], argv, {}, 60000);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return outcome.out + outcome.err;
}

// The loudness ffmpeg measures over a file's sound, in dB (-91 for digital silence).
double meanVolume(const std::string &file) {
    const std::string said = toolSays(
        {"/usr/bin/ffmpeg", "-nostdin", "-i", file, "-af", "volumedetect", "-f", "null", "-"});
    const std::size_t at = said.find("mean_volume: ");
    return at == std::string::npos ? 0.0 : std::atof(said.c_str() + at + 13);
}

// A video of the frames carries the span of the sound they cover: from the first frame's time,
// as long as the frames last; --no-audio-track leaves it out.
TEST(Audio, AVideosSoundIsTheSpanItsFramesCover) {
    if (testingWindowsBuild()) {
        GTEST_SKIP()
            << "the Windows build reads no sound files yet (no libsndfile or KissFFT built for it)";
    }
    const TempDir dir;
    // Silence, a tone from 1 s to 2 s, silence.
    const std::string wav = dir.path + "/tone.wav";
    writeFloatWav(wav, 44100, 1, sound(44100, 1, 3.0, [](double t, int) {
                      return t >= 1.0 && t < 2.0 ? 0.5 * std::sin(2 * pi * 1000.0 * t) : 0.0;
                  }));
    const std::string frag = dir.path + "/bars.frag";
    writeFile(frag, rowsShader);
    const auto video = [&](const std::string &name, const std::string &frames,
                           const std::vector<std::string> &more) {
        std::vector<std::string> args = {"--audio",  wav,     "--uniform", "iChannel0=@audio",
                                         "--size",   "64x64", "--fps",     "30",
                                         "--frames", frames,  "--output",  dir.path + "/" + name};
        args.insert(args.end(), more.begin(), more.end());
        args.push_back(frag);
        const Outcome outcome = runBinary(args);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        return dir.path + "/" + name;
    };
    const auto soundSeconds = [](const std::string &file) {
        return toolSays({"/usr/bin/ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                         "stream=duration", "-of", "csv=p=0", file});
    };
    const std::string tone = video("tone.mp4", "30:59", {});
    EXPECT_NEAR(std::atof(soundSeconds(tone).c_str()), 1.0, 0.05);
    EXPECT_GT(meanVolume(tone), -20.0);
    // WebM's sound is Opus: the first second, silent.
    const std::string quiet = video("quiet.webm", "0:29", {});
    EXPECT_LT(meanVolume(quiet), -60.0);
    EXPECT_EQ(soundSeconds(video("none.mp4", "30:59", {"--no-audio-track"})), "");
    // Past the sound's 3 s the track goes on silent to the frames' end, whether it begins in
    // the sound (2.5 s to 4 s) or after it (4 s to 5 s).
    const std::string beyond = video("beyond.mp4", "75:119", {});
    EXPECT_NEAR(std::atof(soundSeconds(beyond).c_str()), 1.5, 0.05);
    const std::string after = video("after.mp4", "120:149", {});
    EXPECT_NEAR(std::atof(soundSeconds(after).c_str()), 1.0, 0.05);
    EXPECT_LT(meanVolume(after), -60.0);
}

struct AudioMistake {
    const char *name;
    // {} is the test's folder.
    std::vector<std::string> args;
    int exitCode;
    const char *message;
};

const AudioMistake audioMistakes[] = {
    {"MissingFile",
     {"--audio", "{}/none.wav", "--uniform", "iChannel0=@audio"},
     1,
     "shader-viewer: {}/none.wav: No such file or directory\n"},
    {"NotASound",
     {"--audio", "{}/rows.frag", "--uniform", "iChannel0=@audio"},
     1,
     "shader-viewer: {}/rows.frag: not a sound file the viewer decodes (WAV, FLAC, Ogg Vorbis, "
     "MP3): format not recognised\n"},
    {"AFolder",
     {"--audio", "{}", "--uniform", "iChannel0=@audio"},
     1,
     "shader-viewer: {}: a directory, not a sound file\n"},
    {"NotA2DSampler",
     {"--audio", "{}/sound.wav", "--uniform", "volume=@audio", "--define", "VOLUME"},
     1,
     "shader-viewer: --uniform volume=@audio: uniform 'volume' is declared sampler3D, not "
     "sampler2D, and cannot take the sound (@audio)\n"
     "shader-viewer: 1 input error; no files written\n"},
    {"AFormToA2DSampler",
     {"--audio", "{}/sound.wav", "--uniform", "iChannel0=@audio spectrum"},
     1,
     "shader-viewer: --uniform iChannel0=@audio spectrum: uniform 'iChannel0' is declared "
     "sampler2D, not sampler1D, and cannot take the sound (@audio spectrum)\n"
     "shader-viewer: 1 input error; no files written\n"},
    {"AnUnknownForm",
     {"--audio", "{}/sound.wav", "--uniform", "iChannel0=@audio loud"},
     2,
     "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER FRAGMENT_SHADER\n"
     "       shader-viewer [GLUT options] [OPTIONS] FRAGMENT_SHADER\n"
     "shader-viewer: bad value for --uniform: unknown @audio form 'loud' (nothing for the 512 x "
     "2 image, or spectrum, smoothed, integrated)\n"},
    {"NoSoundGiven",
     {"--uniform", "iChannel0=@audio"},
     1,
     "shader-viewer: --uniform iChannel0=@audio: @audio reads the sound of --audio FILE, and "
     "none is given\n"
     "shader-viewer: 1 input error; no files written\n"},
    {"NoSoundForTheLoudness",
     {"--uniform", "loudness=@volume", "--define", "LOUDNESS"},
     1,
     "shader-viewer: --uniform loudness=@volume: @volume reads the sound of --audio FILE, and "
     "none is given\n"
     "shader-viewer: 1 input error; no files written\n"},
};

std::string inFolder(std::string text, const std::string &folder) {
    for (std::size_t at = text.find("{}"); at != std::string::npos; at = text.find("{}", at)) {
        text.replace(at, 2, folder);
    }
    return text;
}

class AudioMistakes : public ::testing::TestWithParam<AudioMistake> {};

TEST_P(AudioMistakes, AreOneLineEach) {
    if (testingWindowsBuild()) {
        GTEST_SKIP()
            << "the Windows build reads no sound files yet (no libsndfile or KissFFT built for it)";
    }
    const AudioMistake &m = GetParam();
    const TempDir dir;
    writeFloatWav(dir.path + "/sound.wav", 44100, 1,
                  sound(44100, 1, 0.5, [](double, int) { return 0.0; }));
    std::vector<std::string> args;
    for (const std::string &arg : m.args) {
        args.push_back(inFolder(arg, dir.path));
    }
    // Under VOLUME, the shader reads a 3D sampler alone; under LOUDNESS, a float alone.
    writeFile(dir.path + "/rows.frag", "#ifdef VOLUME\n"
                                       "uniform sampler3D volume;\n"
                                       "#define READ texture(volume, vec3(0.5))\n"
                                       "#elif defined(LOUDNESS)\n"
                                       "uniform float loudness;\n"
                                       "#define READ vec4(loudness)\n"
                                       "#else\n"
                                       "#define READ texelFetch(iChannel0, ivec2(0), 0)\n"
                                       "#endif\n"
                                       "void mainImage(out vec4 o, in vec2 p) { o = READ; }\n");
    args.insert(args.end(),
                {"--frame", "1", "--output", dir.path + "/out.png", dir.path + "/rows.frag"});
    const Outcome outcome = runBinary(args);
    EXPECT_EQ(outcome.exitCode, m.exitCode);
    EXPECT_EQ(outcome.err, inFolder(m.message, dir.path));
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/out.png"));
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioMistakes, ::testing::ValuesIn(audioMistakes),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
