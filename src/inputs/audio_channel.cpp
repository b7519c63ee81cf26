// @audio's textures, brought to each frame's time before the frame is drawn (a beforeScene
// listener, so that fragment-only mode's buffers read them too).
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
    std::vector<float> window = std::vector<float>(audioWindowSamples);
    // Row 0 the spectrum, row 1 the waveform.
    float texels[2][audioTexels] = {};
};

AudioChannel &channel() {
    return runPart<AudioChannel>();
}

void silence(AudioChannel &a) {
    for (int i = 0; i < audioTexels; ++i) {
        a.texels[0][i] = 0.0f;
        a.texels[1][i] = 0.5f;
    }
}

void store(const AudioTexture &texture) {
    auto &a = channel();
    glActiveTexture(GL_TEXTURE0 + texture.unit);
    glBindTexture(GL_TEXTURE_2D, texture.object);
    for (int row = 0; row < 2; ++row) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, texture.flip ? 1 - row : row, audioTexels, 1, GL_RED,
                        GL_FLOAT, a.texels[row]);
    }
    glActiveTexture(GL_TEXTURE0);
}

// The frame that ends at sample end: the 2048 samples before it, analysed.
void analyseUpTo(AudioChannel &a, long long end) {
    soundSamples(a.sound, end - audioWindowSamples, audioWindowSamples, a.window.data());
    analyseAudio(*a.analysis, a.window.data(), a.texels[0], a.texels[1]);
}

// The sample frame's window ends at: the last before frame / fps.
long long frameEnd(const AudioChannel &a, long frame) {
    return static_cast<long long>(
        std::floor(static_cast<double>(frame) * a.sound.sampleRate / a.fps + 1e-9));
}

void bringToFrame() {
    auto &a = channel();
    if (!a.open || a.textures.empty()) {
        return;
    }
    if (a.fixedRate) {
        const long frame = std::lround(scene().frameCount);
        // Every frame from 0 is smoothed in turn, whichever frames are written.
        if (frame < a.nextFrame) {
            resetAudioAnalysis(*a.analysis);
            a.nextFrame = 0;
        }
        for (; a.nextFrame <= frame; ++a.nextFrame) {
            analyseUpTo(a, frameEnd(a, a.nextFrame));
        }
    } else {
        const auto end = static_cast<long long>(std::floor(clockSeconds() * a.sound.sampleRate));
        if (end == a.lastEnd) {
            return;
        }
        a.lastEnd = end;
        analyseUpTo(a, end);
    }
    for (const AudioTexture &texture : a.textures) {
        store(texture);
    }
}

} // namespace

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

void followAudio(bool fixedRate, double fps) {
    auto &a = channel();
    a.fixedRate = fixedRate;
    a.fps = fps;
    addBeforeScene(bringToFrame);
}

GLuint makeAudioTexture(GLuint unit, bool flip, const std::string &origin) {
    auto &a = channel();
    if (!a.open) {
        inputError(origin + ": @audio reads the sound of --audio FILE, and none is given");
        silence(a);
    }
    AudioTexture texture;
    texture.unit = unit;
    texture.flip = flip;
    glGenTextures(1, &texture.object);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture.object);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Floats: the spectrum's and the waveform's values as computed, 0.5 exactly for silence.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, audioTexels, 2, 0, GL_RED, GL_FLOAT, nullptr);
    glActiveTexture(GL_TEXTURE0);
    a.textures.push_back(texture);
    store(texture);
    return texture.object;
}

bool validAudioForm(const std::string &argument, std::string &problem) {
    if (!argument.empty()) {
        problem = "@audio takes nothing after it (the 512 x 2 image of spectrum and waveform), "
                  "given '" +
                  argument + "'";
        return false;
    }
    return true;
}
