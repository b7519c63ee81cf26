// The benchmark's figures for the program's own uniforms: what 16 set values and two live ones
// cost a frame, and what the world-space and inverse sources, all changing every frame, cost. The
// values set once are sent after the link, so the frame's only extra work is the live values' hook:
// asking which program is current, computing @seconds and @mouse, and sending the one that changed.
// Each pair is the viewer's run of its own, started as main starts it with the values as --uniform
// options, in a fresh run: the benchmark's own run takes none of them, and comes back as it was.
#include "uniforms_bench.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_start.h"
#include "bench_util.h"
#include "fresh_run.h"
#include "process.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

const char *vertexText = "#version 120\n"
                         "varying vec3 normal;\n"
                         "void main() {\n"
                         "    normal = normalize(gl_NormalMatrix * gl_Normal);\n"
                         "    gl_Position = ftransform();\n"
                         "}\n";
const char *fragmentText =
    "#version 120\n"
    "uniform float a0, a1, a2, a3, a4, a5, a6, a7;\n"
    "uniform vec3 c0, c1, c2, c3;\n"
    "uniform mat3 m;\n"
    "uniform int n;\n"
    "uniform bool b;\n"
    "uniform vec2 v;\n"
    "uniform float seconds;\n"
    "uniform vec2 mouse;\n"
    "varying vec3 normal;\n"
    "void main() {\n"
    "    float k = a0 + a1 + a2 + a3 + a4 + a5 + a6 + a7 + float(n) + (b ? 1.0 : 0.0);\n"
    "    vec3 c = (c0 + c1 + c2 + c3) * k + m * normal + vec3(v, fract(seconds));\n"
    "    gl_FragColor = vec4(c * 0.1 + vec3(mouse, 0.0) * 1e-3, 1.0);\n"
    "}\n";

const char *settings[] = {
    "a0=0.1",
    "a1=0.2",
    "a2=0.3",
    "a3=0.4",
    "a4=0.5",
    "a5=0.6",
    "a6=0.7",
    "a7=0.8",
    "c0=1,0,0",
    "c1=0,1,0",
    "c2=0,0,1",
    "c3=0.5,0.5,0.5",
    "m=1,0,0,0,1,0,0,0,1",
    "n=3",
    "b=true",
    "v=0.25,0.75",
    "seconds=@seconds",
    "mouse=@mouse",
};

// A pair that reads every world-space and inverse source, so that the compiler keeps them, but
// draws the same picture without them: the frame compared with is the same work for the
// driver, whatever the values.
const char *worldVertexText =
    "#version 120\n"
    "uniform mat4 model, view, modelInverse, viewInverse, projectionInverse;\n"
    "uniform mat4 modelViewInverse, mvpInverse, normal4;\n"
    "uniform vec3 light, camera;\n"
    "varying vec3 normal;\n"
    "void main() {\n"
    "    mat4 sum = model + view + modelInverse + viewInverse + projectionInverse\n"
    "             + modelViewInverse + mvpInverse + normal4;\n"
    "    vec3 tiny = 1e-7 * ((sum * gl_Vertex).xyz + light + camera);\n"
    "    normal = normalize(gl_NormalMatrix * gl_Normal) + tiny;\n"
    "    gl_Position = ftransform();\n"
    "}\n";
const char *worldFragmentText =
    "#version 120\n"
    "varying vec3 normal;\n"
    "void main() {\n"
    "    float d = max(dot(normalize(normal), vec3(0.0, 0.6, 0.8)), 0.0);\n"
    "    gl_FragColor = vec4(vec3(d), 1.0);\n"
    "}\n";

const char *worldSettings[] = {
    "model=@model",
    "view=@view",
    "modelInverse=@modelinverse",
    "viewInverse=@viewinverse",
    "projectionInverse=@projectioninverse",
    "modelViewInverse=@modelviewinverse",
    "mvpInverse=@mvpinverse",
    "normal4=@normalmatrix",
    "light=@light",
    "camera=@camera",
};

double block(void (*hook)(), int frames) {
    // Within the list's storage: the block's frames are the only allocations counted.
    std::vector<void (*)()> &listeners = frameListeners().beforeDraw;
    listeners.clear();
    if (hook != nullptr) {
        listeners.push_back(hook);
    }
    return viewerBlock(frames);
}

UniformFrameCost measure(const char *vertex, const char *fragment, const char *const *texts,
                         size_t count, long (*newCalls)()) {
    const TempDir dir;
    const std::string vert = dir.path + "/values.vert";
    const std::string frag = dir.path + "/values.frag";
    writeFile(vert, vertex);
    writeFile(frag, fragment);
    std::vector<std::string> words = {"sv-bench"};
    for (size_t i = 0; i < count; ++i) {
        words.emplace_back("--uniform");
        words.emplace_back(texts[i]);
    }
    words.push_back(vert);
    words.push_back(frag);

    FreshRun run;
    startInBenchWindow(words);
    void (*const hook)() =
        frameListeners().beforeDraw.empty() ? nullptr : frameListeners().beforeDraw.back();

    block(hook, 200);
    const long newBefore = newCalls();
    block(hook, 1000);
    const double newPerFrame = static_cast<double>(newCalls() - newBefore) / 1000.0;

    std::vector<double> with;
    std::vector<double> plain;
    std::vector<double> ratios;
    for (int pair = 0; pair < 40; ++pair) {
        double plainTime = 0.0;
        if (pair % 2 == 1) {
            plainTime = block(nullptr, 100);
        }
        const double withTime = block(hook, 100);
        if (pair % 2 == 0) {
            plainTime = block(nullptr, 100);
        }
        with.push_back(withTime);
        plain.push_back(plainTime);
        ratios.push_back(withTime / plainTime);
    }
    // The run's program out of the shared context: the run's parts hold its name only.
    glUseProgram(0);
    glDeleteProgram(scene().shaderProgram);
    return {median(with), median(plain), median(ratios), newPerFrame};
}

} // namespace

UniformFrameCost measureUniformFrames(long (*newCalls)()) {
    const UniformFrameCost cost =
        measure(vertexText, fragmentText, settings, std::size(settings), newCalls);
    // The benchmark's own run again: its program current.
    glUseProgram(scene().shaderProgram);
    return cost;
}

UniformFrameCost measureWorldSourceFrames(long (*newCalls)()) {
    const UniformFrameCost cost = measure(worldVertexText, worldFragmentText, worldSettings,
                                          std::size(worldSettings), newCalls);
    glUseProgram(scene().shaderProgram);
    return cost;
}
