// Fragment-only mode: one fragment shader over the whole drawing, the conventions' inputs fed
// without options, and the buffers' passes.
#include "modes/fragment_mode.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/run.h"
#include "base/source_file.h"
#include "inputs/audio_channel.h"
#include "inputs/input_report.h"
#include "inputs/mesh_input.h"
#include "modes/fragment_passes.h"
#include "inputs/textures.h"
#include "inputs/uniform_inputs.h"
#include "modes/build_report.h"
#include "modes/run_input.h"
#include "modes/shader_watch.h"
#include "program/build_messages.h"
#include "program/fragment_inputs.h"
#include "program/main_image.h"
#include "program/passes.h"
#include "program/shader_defines.h"
#include "program/shader_includes.h"
#include "program/program_builder.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "viewer/shader_source.h"

namespace {

struct FragmentModeState {
    // The buffers' passes in the order given, then the file's own, drawn last, on screen.
    RenderPasses passes;
    // --common FILE; empty without it.
    std::string commonPath;
    // What each pass's inputs were fed in its last build, by the pass's name, for --check's
    // notes.
    std::map<std::string, std::vector<FedInput>> fedInputs;
};

FragmentModeState &mode() {
    return runPart<FragmentModeState>();
}

Stages passStages(const std::string &name, const std::string &file);

RenderPasses passesOf(const Options &options) {
    RenderPasses list;
    for (std::size_t i = 0; i < options.buffers.size(); ++i) {
        RenderPass pass;
        pass.name = options.buffers[i].name;
        pass.label = "buffer " + pass.name;
        pass.stages = passStages(pass.name, options.buffers[i].file);
        pass.target = PassTarget::buffer;
        pass.buffer = static_cast<int>(i);
        list.push_back(pass);
    }
    RenderPass image;
    image.name = "image";
    image.stages = passStages(image.name, options.fragmentPath);
    list.push_back(image);
    return list;
}

// The pass's file: its fragment shader's.
const std::string &fileOf(const RenderPass &pass) {
    return pass.stages[1].path;
}

UniformSetting fed(const std::string &name, LiveSource live, const std::string &note,
                   int components = 0) {
    UniformSetting setting;
    setting.name = name;
    setting.origin = "fragment-only mode's " + name;
    setting.live = live;
    setting.fedNote = note;
    setting.fedComponents = components;
    return setting;
}

// What the conventions' inputs are fed, in fragment-only mode only: the shader-sharing sites'
// (iTime, ...), GLSL Sandbox's (time, resolution, mouse, backbuffer) and those of the book of
// shaders (u_time, u_resolution, u_mouse). Each pass reads its own drawing's size and its own
// channels' images.
std::vector<UniformSetting> conventionSettings() {
    const std::string size = "the drawing's size in pixels";
    std::vector<UniformSetting> settings = {
        fed("iResolution", LiveSource::resolution, size + " (z = 1)", 3),
        fed("iTime", LiveSource::seconds, "seconds"),
        fed("iTimeDelta", LiveSource::delta, "the seconds since the frame before"),
        fed("iFrameRate", LiveSource::frameRate, "frames a second"),
        fed("iFrame", LiveSource::frame, "the frame number"),
        fed("iMouse", LiveSource::mouse,
            "the pointer in pixels, with the click state (zw where the press began)", 4),
        fed("iDate", LiveSource::siteDate, "the date (year, month from 0, day, seconds)"),
    };
    // The sound's time too: --audio's sound starts at the first frame.
    for (int channel = 0; channel < 4; ++channel) {
        settings.push_back(
            fed("iChannelTime[" + std::to_string(channel) + "]", LiveSource::seconds, "seconds"));
    }
    for (int channel = 0; channel < 4; ++channel) {
        settings.push_back(
            fed("iChannelResolution[" + std::to_string(channel) + "]",
                static_cast<LiveSource>(static_cast<int>(LiveSource::channel0Resolution) + channel),
                "the sizes of its channels' images in pixels"));
    }
    // The sound's rate with --audio, else the sites' own.
    const int rate = audioSampleRate();
    UniformSetting sampleRate = fed("iSampleRate", LiveSource::none, std::to_string(rate));
    sampleRate.numbers = {static_cast<double>(rate)};
    settings.push_back(sampleRate);
    settings.push_back(fed("time", LiveSource::seconds, "seconds"));
    settings.push_back(fed("resolution", LiveSource::resolution, size, 2));
    settings.push_back(fed("mouse", LiveSource::mouseFraction, "the pointer, 0 to 1 across"));
    settings.push_back(fed("surfaceSize", LiveSource::surfaceSize,
                           "a surface of height 1 with the drawing's aspect (aspect, 1)"));
    UniformSetting backbuffer = fed("backbuffer", LiveSource::none, "the frame before");
    backbuffer.source = "buffer";
    backbuffer.argument = "image";
    settings.push_back(backbuffer);
    settings.push_back(fed("u_time", LiveSource::seconds, "seconds"));
    settings.push_back(fed("u_resolution", LiveSource::resolution, size, 2));
    settings.push_back(fed("u_mouse", LiveSource::mouse, "the pointer in pixels", 2));
    return settings;
}

// The #version a mainImage file without one gets: GLSL 3.30 in the compatibility profile, where
// the context has it (texture, textureLod, bit operations, floatBitsToUint...), else 1.30, the
// first with texture and integer operations.
std::string mainImageVersion() {
    const auto *text = reinterpret_cast<const char *>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    const double glsl = text != nullptr ? std::strtod(text, nullptr) : 0.0;
    GLint profile = 0;
    if (GLEW_VERSION_3_2) {
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    }
    const bool compatibility =
        !GLEW_VERSION_3_2 || (profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) != 0;
    return glsl >= 3.295 && compatibility ? "#version 330 compatibility" : "#version 130";
}

// Which of a pass's channels are given cube maps: they are declared samplerCube.
unsigned cubeChannels(const std::string &pass) {
    unsigned mask = 0;
    for (unsigned channel = 0; channel < 4; ++channel) {
        if (samplerIsCube("iChannel" + std::to_string(channel), pass)) {
            mask |= 1u << channel;
        }
    }
    return mask;
}

// Reads the common file for the builds that follow; said once read fails when say.
void readCommon(bool say) {
    const std::string &commonPath = mode().commonPath;
    if (commonPath.empty()) {
        return;
    }
    std::string text;
    std::string reason;
    const bool readable = readWholeSource(commonPath.c_str(), text, reason);
    if (!readable && say) {
        inputError("cannot read " + commonPath + ": " + reason);
    }
    setCommonSource(commonPath, readable, text);
}

std::string typeText(const FragmentInput &input) {
    return input.type + (input.array ? "[]" : "");
}

// The viewer's vertex shader for the text the pass's fragment shader is compiled from; an input
// it cannot feed is an error.
std::string vertexShaderFor(const std::string &name, const std::string &file,
                            const std::string &prepared) {
    std::vector<FedInput> fed = feedsOf(declaredInputs(prepared));
    for (const FedInput &one : fed) {
        if (one.feed != InputFeed::nothing) {
            continue;
        }
        const bool block = one.input.type == "block";
        inputError(file + ": " + (block ? "input block '" : "input '") + one.input.name +
                   (block ? "'" : "' (" + typeText(one.input) + ")") +
                   " is written by nothing: the viewer's vertex shader writes texture "
                   "coordinates (vec2 to vec4: uv, vUv, texCoord...), colours (vec3, vec4: "
                   "vColor, fragColor...), positions (vec2 to vec4: vPosition...) and "
                   "surfacePosition (vec2)");
    }
    int line = 0;
    int version = 110;
    bool es = false;
    const bool es300 =
        versionLineEnd(prepared, line, version, es) != std::string::npos && es && version >= 300;
    mode().fedInputs[name] = fed;
    return feedingVertexShader(fed, es300, version);
}

// A pass's program: the viewer's vertex shader, made for the fragment shader's text as the
// compiler gets it, and the pass's file.
Stages passStages(const std::string &name, const std::string &file) {
    Stages stages(2);
    stages[0].kind = GL_VERTEX_SHADER;
    stages[0].viewersOwn = true;
    stages[0].madeFromKind = GL_FRAGMENT_SHADER;
    stages[0].madeFrom = [name, file](const std::string &prepared) {
        return vertexShaderFor(name, file, prepared);
    };
    stages[1].kind = GL_FRAGMENT_SHADER;
    stages[1].path = file;
    return stages;
}

GLuint buildPass(const RenderPass &pass, const Stages &stages) {
    setCubeChannels(cubeChannels(pass.name));
    const GLuint program = compileAndLink(stages);
    // Before its after-link steps: the settings scoped to its pass reach it.
    setProgramPass(program, pass.name);
    return program;
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// Puts a linked program in use for its pass: the file's own on screen, a buffer's for its
// pass, its values set by the after-link steps.
void adopt(const RenderPass &pass, GLuint program, bool makeCurrent) {
    if (pass.target == PassTarget::screen) {
        adoptProgram(program, makeCurrent);
        return;
    }
    runAfterLinkSteps(program);
    if (linked(program)) {
        setBufferProgram(static_cast<std::size_t>(pass.buffer), program);
    }
}

// What no pass takes, said once every pass has been built.
void warnOfWhatNoPassTakes() {
    warnOfSettingsNoPassTakes();
    warnOfImagesNoPassTakes();
}

} // namespace

std::string fragmentOnlyVertexShader(const std::string &fragmentText) {
    int line = 0;
    int version = 110;
    bool es = false;
    // GL does not link an ES shader with a desktop one. The quad's corners reach attribute 0 as
    // gl_Vertex does.
    const bool es300 = versionLineEnd(fragmentText, line, version, es) != std::string::npos && es &&
                       version >= 300;
    return feedingVertexShader(feedsOf(declaredInputs(fragmentText)), es300, version);
}

void setUpFragmentMode(const Options &options) {
    mode().passes = passesOf(options);
    mode().commonPath = options.common;
    if (scene().glslAvailable) {
        useMainImagePrelude(mainImageVersion());
    }
    feedWithoutOptions(conventionSettings());
    setManyPasses(!options.buffers.empty());
}

void setUpFragmentPasses(const Options &options) {
    setUpMesh("quad", false);
    std::vector<std::string> names;
    for (const Options::BufferOption &buffer : options.buffers) {
        names.push_back(buffer.name);
    }
    if (scene().glslAvailable) {
        setUpBuffers(names);
        startBufferPasses();
    }
}

void initFragmentScene(const Options & /*options*/) {
    setFixedFunctionState();
    if (!scene().glslAvailable) {
        return;
    }
    readCommon(true);
    for (const RenderPass &pass : mode().passes) {
        // Read as the plain run reads its files.
        Stages stages = pass.stages;
        Stage &file = stages[1];
        const std::unique_ptr<char[]> text(readTextFile(file.path.c_str(), file.readable));
        file.text = text.get();
        const GLuint program = buildPass(pass, stages);
        adopt(pass, program, true);
        printInfoLog(program);
        reportFailedPass(program, stages);
    }
    warnOfWhatNoPassTakes();
}

void initWatchedFragmentScene(const Options & /*options*/) {
    readCommon(true);
    std::vector<WatchedProgram> programs;
    for (const RenderPass &pass : mode().passes) {
        WatchedProgram program;
        program.pass = pass;
        program.startUpOtherwise = pass.target == PassTarget::screen
                                       ? ", the fixed-function picture is shown until a save links"
                                       : ", the buffer stays black until a save links";
        program.build = [pass](const Stages &stages) {
            // As the watch reads it now: a save of it rebuilds every pass.
            readCommon(false);
            return buildPass(pass, stages);
        };
        program.adopt = [pass](GLuint built, bool makeCurrent) { adopt(pass, built, makeCurrent); };
        programs.push_back(program);
    }
    initWatchedPrograms(programs);
    warnOfWhatNoPassTakes();
    for (std::size_t i = 0; i < bufferCount(); ++i) {
        if (bufferProgram(i) != 0) {
            printInfoLog(bufferProgram(i));
        }
    }
    printProgramLog();
}

int runFragmentCheck(const Options & /*options*/) {
    bool allRead = true;
    std::vector<Stages> passStagesRead;
    // Each file is read once: a pipe gives its text to the first read only.
    for (const RenderPass &pass : mode().passes) {
        Stages stages = pass.stages;
        Stage &file = stages[1];
        std::string reason;
        file.readable = readWholeSource(file.path.c_str(), file.text, reason);
        if (!file.readable) {
            std::fprintf(stderr, "shader-viewer: cannot read %s: %s\n", file.path.c_str(),
                         reason.c_str());
        }
        allRead = allRead && file.readable;
        passStagesRead.push_back(stages);
    }
    if (!scene().glslAvailable) {
        return 1;
    }
    // Once, for every pass: a pipe gives its text to the first read only.
    readCommon(true);
    setFixedFunctionState();
    bool allLinked = true;
    FragmentModeState &state = mode();
    for (std::size_t i = 0; i < state.passes.size(); ++i) {
        const RenderPass &pass = state.passes[i];
        const Stages &stages = passStagesRead[i];
        const GLuint program = buildPass(pass, stages);
        adopt(pass, program, true);
        printInfoLog(program);
        const BuildMessages messages = collectBuildMessages(stages, program);
        for (const std::string &line : messages.lines) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        addCheckNotes(program, stages);
        for (const FedInput &one : state.fedInputs[pass.name]) {
            if (one.feed != InputFeed::nothing) {
                inputNoteIn(fileOf(pass), "input '" + one.input.name + "' (" + typeText(one.input) +
                                              ") fed by the viewer's vertex shader: " +
                                              feedDescription(one.feed));
            }
        }
        allLinked = allLinked && linked(program);
    }
    warnOfWhatNoPassTakes();
    return allLinked && allRead && inputErrorCount() == 0 ? 0 : 1;
}

namespace {

bool isFragmentOnly(const Options &options) {
    return options.fragmentOnly;
}

} // namespace

extern const Input fragmentModeInput;
const Input fragmentModeInput = {"fragment-only mode", isFragmentOnly, setUpFragmentMode, nullptr};
extern const Input fragmentPassesInput;
const Input fragmentPassesInput = {"fragment-only passes", isFragmentOnly, setUpFragmentPasses,
                                   nullptr};
