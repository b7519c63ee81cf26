// The benchmark's figures for the uniforms' panel. Hidden, its listener returns at once, so its
// frame is the plain frame; shown, ImGui builds and draws its window every frame.
#include "panel_bench.h"

#include <vector>

#include "bench_util.h"
#include "inputs/uniform_panel.h"
#include "program/program_builder.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

const char *vertexText = "#version 120\n"
                         "void main() { gl_Position = ftransform(); }\n";
const char *fragmentText = "#version 120\n"
                           "#pragma parameter gain \"Gain\" 0.5 0.0 1.0 0.01\n"
                           "uniform float gain;\n"
                           "uniform vec3 tint;\n"
                           "uniform int steps;\n"
                           "void main() {\n"
                           "    gl_FragColor = vec4(tint * gain + float(steps) * 0.01, 1.0);\n"
                           "}\n";

// Replaces the whole overScreen list and leaves it replaced, so the caller has to put the old one
// back.
double block(const std::vector<void (*)()> &listeners, int frames) {
    frameListeners().overScreen = listeners;
    return viewerBlock(frames);
}

} // namespace

PanelFrameCost measurePanelFrames() {
    const GLuint old = scene().shaderProgram;
    adoptProgram(compileAndLink(shaderTexts(vertexText, fragmentText)), true);
    // A copy, taken before the panel is set up, so it serves as the list for the plain frames.
    const std::vector<void (*)()> before = frameListeners().overScreen;
    setUpUniformPanel(false, "/dev/null");
    showUniformPanel(true);
    // Copied while the panel is shown; hiding it afterwards cannot change this list.
    const std::vector<void (*)()> withPanel = frameListeners().overScreen;
    showUniformPanel(false);
    std::vector<double> none;
    std::vector<double> hidden;
    std::vector<double> shown;
    std::vector<double> hiddenRatios;
    std::vector<double> shownRatios;
    // Warm-up: its time is thrown away.
    block(withPanel, 100);
    for (int pair = 0; pair < 40; ++pair) {
        // AB BA ...: the plain frame first in every other pair.
        double plainTime = pair % 2 == 1 ? block(before, 100) : 0.0;
        const double hiddenTime = block(withPanel, 100);
        if (pair % 2 == 0) {
            plainTime = block(before, 100);
        }
        none.push_back(plainTime);
        hidden.push_back(hiddenTime);
        // Each ratio comes from two neighbouring blocks, so a slow drift in speed touches both
        // sides alike.
        hiddenRatios.push_back(hiddenTime / plainTime);
    }
    showUniformPanel(true);
    for (int pair = 0; pair < 20; ++pair) {
        double plainTime = pair % 2 == 1 ? block(before, 100) : 0.0;
        const double shownTime = block(withPanel, 100);
        if (pair % 2 == 0) {
            plainTime = block(before, 100);
        }
        // This round's plain times go into the ratios alone; the reported plain median rests on
        // the first 40 pairs.
        shown.push_back(shownTime);
        shownRatios.push_back(shownTime / plainTime);
    }
    showUniformPanel(false);
    // Pair 19 is odd and ends on withPanel, so that list is still installed here.
    frameListeners().overScreen = before;
    // Read before the old program is adopted again, while the scene still names the one built
    // here.
    const GLuint built = scene().shaderProgram;
    adoptProgram(old, true);
    glDeleteProgram(built);
    return {median(none), median(hidden), median(shown), median(hiddenRatios), median(shownRatios)};
}
