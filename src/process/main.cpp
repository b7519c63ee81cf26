// Entry point: turns the command line into a GLUT window, builds the scene and runs the
// event loop.
#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "inputs/input_report.h"
#include "inputs/uniform_inputs.h"
#include "inputs/textures.h"
#include "inputs/mesh_input.h"
#include "inputs/vertex_attributes.h"
#include "modes/frame_output.h"
#include "viewer/keyboard.h"
#include "modes/options.h"
#include "process/process_setup.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"
#include "modes/shader_check.h"
#include "program/build_messages.h"
#include "program/shader_defines.h"
#include "modes/shader_watch.h"
#include "viewer/program_builder.h"

namespace {

int usageError(const std::string &problem) {
    std::fputs(usageText(), stderr);
    if (!problem.empty()) {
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
    Options options;
    // Checked before GLUT so that a usage error needs no display...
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
    if (options.positionals.size() < 2) {
        return usageError("");
    }
    if (options.check || options.watch) {
        keepCompilerWarnings();
    }
    glutInit(&argc, argv);
    // ...and the paths again once GLUT has taken its own options away. The options are the
    // same: GLUT takes none of the words that begin with "--".
    parseOptions(argc, argv, options, problem);
    if (options.positionals.size() < 2) {
        return usageError("");
    }
    const char *vertexPath = options.positionals[0];
    const char *fragmentPath = options.positionals[1];
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    glutCreateWindow(argv[0]);
    checkGlslSupport(glewInit());
    for (const auto &define : options.defines) {
        addShaderDefine(define.first, define.second);
    }
    if (!options.defines.empty()) {
        setSourceStep([](const char *text) { return withDefines(text); });
    }
    setUpUniformInputs(options.uniformInputs, !options.render && !options.check, options.fps,
                       options.watch);
    // Before the first build: the bindings are a step of every link.
    useVertexAttributes(options.attributes, options.anyOption && glslAvailable, options.check);
    if (!options.mesh.empty() || !options.attributes.empty()) {
        setUpMesh(options.mesh, options.watch);
    }
    // The images before the program (every link, the first included, points the samplers at
    // their units) and after the model, whose own textures @material reads. Without GLSL
    // nothing samples them.
    if (glslAvailable) {
        for (const Options::TextureOption &texture : options.textures) {
            const char *origin = texture.cube ? "--cubemap" : "--texture";
            const std::string word = !texture.source.empty() ? texture.source
                                     : texture.cube          ? "cubemap"
                                                             : "texture";
            addTextureValue(texture.name, word, texture.file, origin,
                            2 * texture.uniformInputsBefore);
        }
        addTextureSettings();
        setUpTextures(options.watch);
        // With any option, every sampler given no image reads black from a unit of its own
        // kind; the plain run's calls stay as they were.
        if (options.anyOption) {
            pointEverySampler();
        }
    }
    if (options.check) {
        return runCheck(vertexPath, fragmentPath);
    }
    if (options.watch) {
        initWatchedScene(vertexPath, fragmentPath);
    } else {
        initScene(vertexPath, fragmentPath);
    }
    if (options.render) {
        return renderFrames(options);
    }
    glutDisplayFunc(drawFrame);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKey);
    followPointerIfUsed();
    if (options.watch) {
        startWatching(vertexPath, fragmentPath);
    }
    glutMainLoop();
    return 0;
}
