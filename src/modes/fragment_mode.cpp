// Fragment-only mode: one fragment shader over the whole drawing, the conventions' inputs fed
// without options, and the buffers' passes.
#include "modes/fragment_mode.h"

#include <GL/glew.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/run.h"
#include "base/source_file.h"
#include "inputs/input_report.h"
#include "inputs/mesh_input.h"
#include "modes/fragment_passes.h"
#include "inputs/textures.h"
#include "inputs/uniform_inputs.h"
#include "modes/run_input.h"
#include "program/build_messages.h"
#include "program/fragment_inputs.h"
#include "program/main_image.h"
#include "program/passes.h"
#include "program/shader_defines.h"
#include "program/shader_includes.h"
#include "program/program_builder.h"
#include "viewer/scene_state.h"

namespace {

struct FragmentModeState {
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
GLuint buildPass(const std::string &name, const Stages &stages);
bool adopt(PassTarget target, int buffer, GLuint program, bool makeCurrent);

// A pass of the file given: its program built and put in use as its target wants.
RenderPass passOf(const std::string &name, const std::string &file, PassTarget target, int buffer) {
    RenderPass pass;
    pass.name = name;
    pass.stages = passStages(name, file);
    pass.target = target;
    pass.buffer = buffer;
    pass.build = [name](const Stages &stages) { return buildPass(name, stages); };
    pass.adopt = [target, buffer](GLuint program, bool makeCurrent) {
        return adopt(target, buffer, program, makeCurrent);
    };
    return pass;
}

// The buffers' passes in the order given, then the file's own, drawn last, on screen.
RenderPasses passesOf(const Options &options) {
    RenderPasses list;
    for (std::size_t i = 0; i < options.buffers.size(); ++i) {
        const Options::BufferOption &buffer = options.buffers[i];
        RenderPass pass = passOf(buffer.name, buffer.file, PassTarget::buffer, static_cast<int>(i));
        pass.label = "buffer " + pass.name;
        pass.whileUnlinked = ", the buffer stays black until a save links";
        list.push_back(pass);
    }
    RenderPass image = passOf("image", options.fragmentPath, PassTarget::screen, -1);
    image.whileUnlinked = ", the fixed-function picture is shown until a save links";
    list.push_back(image);
    return list;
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
    UniformSetting sampleRate = fed("iSampleRate", LiveSource::none, "44100");
    sampleRate.numbers = {44100.0};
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
    Stage vertex;
    vertex.kind = GL_VERTEX_SHADER;
    vertex.viewersOwn = true;
    vertex.madeFromKind = GL_FRAGMENT_SHADER;
    vertex.madeFrom = [name, file](const std::string &prepared) {
        return vertexShaderFor(name, file, prepared);
    };
    Stage fragment;
    fragment.kind = GL_FRAGMENT_SHADER;
    fragment.path = file;
    return {vertex, fragment};
}

GLuint buildPass(const std::string &name, const Stages &stages) {
    setCubeChannels(cubeChannels(name));
    const GLuint program = compileAndLink(stages);
    // Before its after-link steps: the settings scoped to its pass reach it.
    setProgramPass(program, name);
    return program;
}

bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// Puts a program in use for its pass: the file's own on screen, whether it linked or not; a
// buffer's for its pass once it links. Its values are set by the after-link steps.
bool adopt(PassTarget target, int buffer, GLuint program, bool makeCurrent) {
    if (target == PassTarget::screen) {
        adoptProgram(program, makeCurrent);
        return true;
    }
    runAfterLinkSteps(program);
    if (!linked(program)) {
        return false;
    }
    setBufferProgram(static_cast<std::size_t>(buffer), program);
    return true;
}

// --check: what the viewer's vertex shader feeds each of the pass's inputs, at its file.
void noteFedInputs(GLuint program, const Stages &stages) {
    const char *file = stagePath(stages, GL_FRAGMENT_SHADER);
    if (file == nullptr) {
        return;
    }
    for (const FedInput &one : mode().fedInputs[programPass(program)]) {
        if (one.feed != InputFeed::nothing) {
            inputNoteIn(file,
                        "input '" + one.input.name + "' (" + typeText(one.input) +
                            ") fed by the viewer's vertex shader: " + feedDescription(one.feed));
        }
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
    mode().commonPath = options.common;
    if (scene().glslAvailable) {
        useMainImagePrelude(mainImageVersion());
    }
    feedWithoutOptions(conventionSettings());
    setManyPasses(!options.buffers.empty());
}

void setUpFragmentPasses(const Options &options) {
    setUpMesh("quad");
    std::vector<std::string> names;
    for (const Options::BufferOption &buffer : options.buffers) {
        names.push_back(buffer.name);
    }
    if (scene().glslAvailable) {
        setUpBuffers(names);
        startBufferPasses();
    }
    // After every other input's notes, as each pass's last.
    if (options.check) {
        addCheckNoteStep(noteFedInputs);
    }
}

RunPasses fragmentOnlyPasses(const Options &options) {
    RunPasses run;
    run.passes = passesOf(options);
    run.beforeBuilds = readCommon;
    run.afterBuilds = warnOfWhatNoPassTakes;
    return run;
}

namespace {

bool isFragmentOnly(const Options &options) {
    return options.fragmentOnly;
}

} // namespace

extern const Input fragmentModeInput;
const Input fragmentModeInput = [] {
    Input input;
    input.name = "fragment-only mode";
    input.wanted = isFragmentOnly;
    input.setUp = setUpFragmentMode;
    return input;
}();

// Its quad, its buffers' passes before the scene and the drawing of its picture are its own to
// add: which of them a run has depends on what the driver gives (framebuffers, float pictures)
// and on whether there are buffers.
extern const Input fragmentPassesInput;
const Input fragmentPassesInput = [] {
    Input input;
    input.name = "fragment-only passes";
    input.wanted = isFragmentOnly;
    input.setUp = setUpFragmentPasses;
    return input;
}();
