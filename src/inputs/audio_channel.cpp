// @audio's textures, brought to each frame's time before the frame is drawn (the sound's
// beforeScene hook, so that fragment-only mode's buffers read them too).
#include "inputs/audio_channel.h"

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "inputs/audio_analysis.h"
#include "inputs/audio_file.h"
#include "inputs/input_report.h"
#include "base/run.h"
#include "viewer/frame_clock.h"
#include "viewer/scene_state.h"

namespace {

struct AudioTexture {
    GLuint object = 0;
    GLuint unit = 0;
    AudioForm form = AudioForm::image;
    bool flip = false;
};

// The run's sound, its analysis and the textures it is stored in.
struct AudioChannel {
    std::string path;
    SoundFile sound;
    bool open = false;
    std::unique_ptr<AudioAnalysis> analysis;
    std::vector<AudioTexture> textures;
    bool fixedRate = false;
    double fps = 60.0;
    // Frames to files: the next frame the smoothing has not yet taken.
    long nextFrame = 0;
    // On screen: the sample the last analysis ended at, so that a clock standing still (Space)
    // leaves the picture as it is.
    long long lastEnd = LLONG_MIN;
    double lastSeconds = 0.0;
    std::vector<float> window = std::vector<float>(audioWindowSamples);
    AudioFrame frame{};
    // The smoothed spectrum's running integral over the seconds, in doubles so that a long
    // run adds its small steps exactly enough.
    double integral[audioTexels] = {};
    float integrated[audioTexels] = {};
};

AudioChannel &channel() {
    return runPart<AudioChannel>();
}

void silence(AudioChannel &a) {
    for (int i = 0; i < audioTexels; ++i) {
        a.frame.spectrum[i] = 0.0f;
        a.frame.unsmoothed[i] = 0.0f;
        a.frame.waveform[i] = 0.5f;
        a.integral[i] = 0.0;
        a.integrated[i] = 0.0f;
    }
    a.frame.volume = 0.0f;
}

const float *texelsOf(const AudioChannel &a, AudioForm form) {
    switch (form) {
    case AudioForm::spectrum:
        return a.frame.unsmoothed;
    case AudioForm::integrated:
        return a.integrated;
    default:
        return a.frame.spectrum;
    }
}

void store(const AudioTexture &texture) {
    auto &a = channel();
    glActiveTexture(GL_TEXTURE0 + texture.unit);
    if (texture.form == AudioForm::image) {
        glBindTexture(GL_TEXTURE_2D, texture.object);
        const float *rows[2] = {a.frame.spectrum, a.frame.waveform};
        for (int row = 0; row < 2; ++row) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, texture.flip ? 1 - row : row, audioTexels, 1,
                            GL_RED, GL_FLOAT, rows[row]);
        }
    } else {
        glBindTexture(GL_TEXTURE_1D, texture.object);
        glTexSubImage1D(GL_TEXTURE_1D, 0, 0, audioTexels, GL_RED, GL_FLOAT,
                        texelsOf(a, texture.form));
    }
    glActiveTexture(GL_TEXTURE0);
}

// The frame that ends at sample end, seconds after the frame before: the 2048 samples before
// it analysed, and the smoothed spectrum added to its integral for those seconds.
void analyseUpTo(AudioChannel &a, long long end, double seconds) {
    soundSamples(a.sound, end - audioWindowSamples, audioWindowSamples, a.window.data());
    analyseAudio(*a.analysis, a.window.data(), a.frame);
    for (int i = 0; i < audioTexels; ++i) {
        a.integral[i] += a.frame.spectrum[i] * seconds;
        a.integrated[i] = static_cast<float>(a.integral[i]);
    }
}

// The sample frame's window ends at: the last before frame / fps.
long long frameEnd(const AudioChannel &a, long frame) {
    return static_cast<long long>(
        std::floor(static_cast<double>(frame) * a.sound.sampleRate / a.fps + 1e-9));
}

} // namespace

void bringAudioToFrame() {
    auto &a = channel();
    if (!a.open) {
        return;
    }
    if (a.fixedRate) {
        const long frame = std::lround(scene().frameCount);
        // The same frame drawn again: the textures hold it already.
        if (frame == a.nextFrame - 1) {
            return;
        }
        // Every frame from 0 is smoothed and integrated in turn, whichever frames are written.
        if (frame < a.nextFrame) {
            resetAudioAnalysis(*a.analysis);
            silence(a);
            a.nextFrame = 0;
        }
        for (; a.nextFrame <= frame; ++a.nextFrame) {
            analyseUpTo(a, frameEnd(a, a.nextFrame), a.nextFrame == 0 ? 0.0 : 1.0 / a.fps);
        }
    } else {
        const double seconds = clockSeconds();
        const auto end = static_cast<long long>(std::floor(seconds * a.sound.sampleRate));
        if (end == a.lastEnd) {
            return;
        }
        a.lastEnd = end;
        analyseUpTo(a, end, seconds - a.lastSeconds);
        a.lastSeconds = seconds;
    }
    for (const AudioTexture &texture : a.textures) {
        store(texture);
    }
}

bool openAudio(const std::string &path, std::string &problem) {
    auto &a = channel();
    std::string reason;
    if (!openSoundFile(path, a.sound, reason)) {
        problem = path + ": " + reason;
        return false;
    }
    a.path = path;
    a.open = true;
    a.analysis = std::make_unique<AudioAnalysis>();
    silence(a);
    return true;
}

bool audioOpen() {
    return channel().open;
}

int audioSampleRate() {
    auto &a = channel();
    return a.open ? a.sound.sampleRate : 44100;
}

float audioVolume() {
    return channel().frame.volume;
}

void setAudioClock(bool fixedRate, double fps) {
    auto &a = channel();
    a.fixedRate = fixedRate;
    a.fps = fps;
}

GLuint makeAudioTexture(GLuint unit, AudioForm form, bool flip, const std::string &origin) {
    auto &a = channel();
    if (!a.open) {
        inputError(origin + ": " + audioFormText(form) +
                   " reads the sound of --audio FILE, and none is given");
        silence(a);
    }
    AudioTexture texture;
    texture.unit = unit;
    texture.form = form;
    texture.flip = flip;
    const GLenum target = form == AudioForm::image ? GL_TEXTURE_2D : GL_TEXTURE_1D;
    glGenTextures(1, &texture.object);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, texture.object);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
    // Floats: the values as computed, 0.5 exactly for silence, an integral beyond 1.
    if (form == AudioForm::image) {
        glTexImage2D(target, 0, GL_R32F, audioTexels, 2, 0, GL_RED, GL_FLOAT, nullptr);
    } else {
        glTexImage1D(target, 0, GL_R32F, audioTexels, 0, GL_RED, GL_FLOAT, nullptr);
    }
    glActiveTexture(GL_TEXTURE0);
    a.textures.push_back(texture);
    store(texture);
    return texture.object;
}

namespace {

const struct {
    const char *word;
    AudioForm form;
} formWords[] = {{"", AudioForm::image},
                 {"spectrum", AudioForm::spectrum},
                 {"smoothed", AudioForm::smoothed},
                 {"integrated", AudioForm::integrated}};

} // namespace

bool audioFormNamed(const std::string &argument, AudioForm &form, std::string &problem) {
    for (const auto &known : formWords) {
        if (argument == known.word) {
            form = known.form;
            return true;
        }
    }
    problem = "unknown @audio form '" + argument +
              "' (nothing for the 512 x 2 image, or spectrum, smoothed, integrated)";
    return false;
}

bool validAudioForm(const std::string &argument, std::string &problem) {
    AudioForm form = AudioForm::image;
    return audioFormNamed(argument, form, problem);
}

std::string audioFormText(AudioForm form) {
    for (const auto &known : formWords) {
        if (known.form == form) {
            return std::string("@audio") + (known.word[0] != '\0' ? " " : "") + known.word;
        }
    }
    return "@audio";
}
