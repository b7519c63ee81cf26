// Entry point: turns the command line into a GLUT window, builds the scene and runs the
// event loop.
#include <GL/glew.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "inputs/input_report.h"
#include "inputs/uniform_inputs.h"
#include "inputs/textures.h"
#include "inputs/mesh_input.h"
#include "inputs/vertex_attributes.h"
#include "modes/build_report.h"
#include "modes/fragment_mode.h"
#include "modes/frame_output.h"
#include "modes/platform.h"
#include "modes/video_writer.h"
#include "viewer/keyboard.h"
#include "modes/options.h"
#include "process/process_setup.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "modes/shader_check.h"
#include "program/build_messages.h"
#include "program/shader_defines.h"
#include "program/shader_includes.h"
#include "program/scene_program.h"
#include "program/stages.h"
#include "modes/shader_watch.h"
#include "program/program_builder.h"
#include "viewer/camera.h"
#include "viewer/camera_control.h"

namespace {

int usageError(const std::string &problem) {
    std::fputs(usageText(), stderr);
    if (problem.empty()) {
        // Nothing given to run: the usage alone, and where the rest is.
        std::fputs("see 'shader-viewer --help'\n", stderr);
    } else {
        std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
    }
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::string problem;
    if (!prepareProcess(argc, argv, problem)) {
        return usageError(problem);
    }
    if (argc == 2 && std::strcmp(argv[1], "-h") == 0) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    // Images are values too: "NAME=@texture FILE" in --uniform and the uniforms files.
    registerTextureSources();
    // A buffer's picture too (fragment-only mode): "NAME=@buffer BUFFER".
    registerValueSource("buffer", "a buffer's name");
    Options &options = runOptions();
    // Checked before GLUT so that a usage error needs no display (the window's platform parses
    // them again once GLUT has taken its own words).
    if (!parseOptions(argc, argv, options, problem)) {
        return usageError(problem);
    }
    if (options.help) {
        std::fputs(helpText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("shader-viewer %s\n", SV_VERSION);
        return 0;
    }
    // One path is fragment-only mode, two a pair.
    if (options.paths.empty()) {
        return usageError("");
    }
    if (!checkModeOptions(options, problem)) {
        return usageError(problem);
    }
    // The plain run draws the first two paths, as it always has, and says what it left.
    if (!options.anyOption && options.paths.size() > 2) {
        std::fprintf(stderr,
                     "shader-viewer: %s ignored: a run takes a vertex and a fragment shader\n",
                     extraPaths(options).c_str());
    }
    if (options.check || options.watch) {
        keepCompilerWarnings();
    }
    // The stream's pictures alone on standard output: the link log goes to standard error.
    if (options.render && isStandardOutputStream(options.output) &&
        !reserveStandardOutput(problem)) {
        std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
        return 1;
    }
    // The window's context, or EGL's without a display for frames and --check.
    std::string why;
    const Platform *const platform = choosePlatform(options, why);
    if (platform == nullptr) {
        return 1;
    }
    switch (platform->createContext(argc, argv, options, why, problem)) {
    case ContextStart::made:
        break;
    case ContextStart::failed:
        return 1;
    case ContextStart::usageError:
        return usageError(problem);
    }
    // One path is fragment-only mode, two a pair.
    const bool fragmentOnly = options.paths.size() == 1;
    // The plain run's program: the pair's stages (fragment-only mode's passes are the mode's).
    const Stages stages = fragmentOnly ? Stages() : shaderPair(options.paths[0], options.paths[1]);
    // A full-window effect reads the pointer as its own; --orbit still gives it to the camera.
    pointerOwner().pointerBelongsToShader = fragmentOnly;
    // Before the first reshape, which loads the camera's projection, and the first frame.
    if (options.cameraGiven) {
        setHomeCamera(options.camera);
    }
    // The plain run keeps its square frustum stretched over the window; every other run draws
    // a round thing round in a picture of any shape.
    cameraState().projectionFollowsAspect = options.anyOption || fragmentOnly;
    scene().modelUp = options.up;
    scene().depthFunction = options.depthFunction;
    scene().depthTested = options.depthTested;
    if (options.lightGiven) {
        scene().lightFixed = true;
        std::copy(options.light, options.light + 4, scene().fixedLight);
    }
    for (const auto &define : options.defines) {
        addShaderDefine(define.first, define.second);
    }
    if (fragmentOnly) {
        setUpFragmentMode(options);
    }
    // Included files first (and fragment-only mode's prelude), so that --define's lines reach
    // their text too.
    addSourceStep(withIncludes);
    if (!options.defines.empty()) {
        addSourceStep(
            [](const std::string &text, GLenum, const char *) { return withDefines(text); });
    }
    setUpUniformInputs(options.uniformInputs, !options.render && !options.check, options.fps,
                       options.watch);
    // Before the first build: the bindings are a step of every link.
    // Fragment-only mode's vertex shader is the viewer's: its attributes are the viewer's own.
    useVertexAttributes(options.attributes,
                        options.anyOption && scene().glslAvailable && !fragmentOnly, options.check);
    if (!fragmentOnly && (!options.mesh.empty() || !options.attributes.empty())) {
        setUpMesh(options.mesh, options.watch, options.ownCoordinates);
    }
    // The images before the program (every link, the first included, points the samplers at
    // their units) and after the model, whose own textures @material reads. Without GLSL
    // nothing samples them.
    if (scene().glslAvailable) {
        for (const Options::TextureOption &texture : options.textures) {
            const char *origin = texture.cube ? "--cubemap" : "--texture";
            const std::string word = !texture.source.empty() ? texture.source
                                     : texture.cube          ? "cubemap"
                                                             : "texture";
            addTextureValue(texture.name, word, texture.file, origin,
                            2 * texture.uniformInputsBefore, texture.pass, texture.channel);
        }
        addTextureSettings();
        setUpTextures(options.watch);
        // With any option, every sampler given no image reads black from a unit of its own
        // kind; the plain run's calls stay as they were.
        if (options.anyOption || fragmentOnly) {
            pointEverySampler();
        }
    }
    if (fragmentOnly) {
        setUpFragmentPasses(options);
    }
    // The viewer's own checks of every build: none in the plain run, whose output and calls
    // stay as they were. Fragment-only mode's inputs are the mode's own.
    if (options.check && !fragmentOnly) {
        noteStageInputsInCheck();
    } else if (!options.check && (options.anyOption || fragmentOnly)) {
        warnOfUnsetUniforms();
        if (!fragmentOnly && scene().glslAvailable) {
            checkEveryBuild(stages);
        }
    }
    if (options.check) {
        return fragmentOnly ? runFragmentCheck(options) : runCheck(stages);
    }
    if (fragmentOnly) {
        (options.watch ? initWatchedFragmentScene : initFragmentScene)(options);
    } else if (options.watch) {
        initWatchedScene(stages);
    } else {
        initScene(stages);
        reportStartUpBuild(!options.anyOption);
    }
    if (options.render) {
        return renderFrames(options);
    }
    glutDisplayFunc(drawFrame);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKey);
    followPointerIfUsed();
    followKeyboardIfGiven();
    startCameraControl(options.orbit);
    if (options.watch) {
        if (fragmentOnly) {
            startWatchingPrograms();
        } else {
            startWatching(stages);
        }
    }
    // Only a platform with a window gets here: frames and --check have returned.
    platform->runEventLoop();
    return 0;
}
