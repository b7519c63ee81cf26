// Start-up's entry for --audio: the sound, opened before the context, followed
// into @audio's textures before each frame.
#include <string>

#include "inputs/audio_channel.h"
#include "inputs/input_report.h"
#include "modes/run_input.h"

namespace {

bool audioWanted(const Options &options) {
    return !options.audio.empty();
}

bool openAudioFirst(const Options &options, std::string &problem) {
    return options.audio.empty() || openAudio(options.audio, problem);
}

void setUpAudio(const Options &options) {
    // A start in a context of its own (a benchmark) has not opened it yet.
    std::string problem;
    if (!audioOpen() && !openAudio(options.audio, problem)) {
        inputError(problem);
    }
    setAudioClock(options.render, options.fps);
}

} // namespace

extern const Input audioInput;
const Input audioInput = [] {
    Input input;
    input.name = "sound";
    input.wanted = audioWanted;
    input.beforeContext = openAudioFirst;
    input.setUp = setUpAudio;
    input.beforeScene = bringAudioToFrame;
    return input;
}();
