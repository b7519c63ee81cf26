// The benchmark's figures for working in the window. The messages are the ones a broken save
// shows (a status line, three errors, the source line and its caret): GLUT's bitmap font draws
// each glyph as a bitmap, so they cost what a few hundred small draws cost. A moved camera
// costs the frame nothing of ours but other numbers in the same gluLookAt call (its projection
// is loaded once, when it moves), so the comparison that tells is the camera turned half round,
// whose picture is the fixed one's mirror image and lights as many pixels; a camera turned,
// raised and brought nearer is timed too, for the driver's cost of the larger picture.
#include "window_bench.h"

#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "viewer/camera.h"
#include "viewer/message_overlay.h"

namespace {

struct Pairs {
    double with;
    double without;
    double ratio;
};

// Alternating blocks, AB BA ..., of frames with the state `on` sets against frames with the
// state `off` sets.
Pairs alternate(void (*on)(), void (*off)()) {
    std::vector<double> with;
    std::vector<double> without;
    std::vector<double> ratios;
    for (int pair = 0; pair < 40; ++pair) {
        double withTime = 0.0;
        double withoutTime = 0.0;
        if (pair % 2 == 1) {
            off();
            withoutTime = viewerBlock(100);
        }
        on();
        withTime = viewerBlock(100);
        if (pair % 2 == 0) {
            off();
            withoutTime = viewerBlock(100);
        }
        with.push_back(withTime);
        without.push_back(withoutTime);
        ratios.push_back(withTime / withoutTime);
    }
    off();
    return {median(with), median(without), median(ratios)};
}

void showMessages() {
    if (messageOverlayShown()) {
        return;
    }
    showMessageOverlay(
        {{OverlayText::heading,
          "examples/phong.frag changed: 3 errors, the last good program stays (build 1.2 ms)"},
         {OverlayText::error, "examples/phong.frag:24:5: error: syntax error, unexpected "
                              "IDENTIFIER, expecting ',' or ';'"},
         {OverlayText::source, "    float diffuse = max(dot(n, toLight), 0.0)", 46},
         {OverlayText::error,
          "examples/phong.vert: error: linking with uncompiled/unspecialized shader"},
         {OverlayText::error,
          "examples/phong.frag: error: linking with uncompiled/unspecialized shader"}});
}

void turnCameraHalfRound() {
    putCameraBack();
    orbitCamera(180.0, 0.0);
    reloadProjectionIfChanged();
}

void moveCamera() {
    putCameraBack();
    orbitCamera(35.0, 20.0);
    dollyCamera(0.8);
    panCamera(0.05, -0.03);
    reloadProjectionIfChanged();
}

// What r does.
void cameraBack() {
    putCameraBack();
    reloadProjectionIfChanged();
}

} // namespace

WindowFrameCost measureWindowFrames(long (*newCalls)()) {
    showMessages();
    // The rows are cut at the first frame that shows them.
    viewerBlock(100);
    const long newBefore = newCalls();
    viewerBlock(1000);
    const double newPerFrame = static_cast<double>(newCalls() - newBefore) / 1000.0;
    const Pairs overlay = alternate(showMessages, hideMessageOverlay);
    turnCameraHalfRound();
    viewerBlock(100);
    const Pairs turned = alternate(turnCameraHalfRound, cameraBack);
    const Pairs moved = alternate(moveCamera, cameraBack);

    std::printf("\nWorking in the window (40 pairs of 100-frame blocks, AB BA ..., medians)\n");
    std::printf("  %-40s %10.1f fps %9.3f ms/frame\n", "a failed build's messages shown",
                1.0 / overlay.with, overlay.with * 1e3);
    std::printf("  %-40s %10.1f fps %9.3f ms/frame\n", "no messages", 1.0 / overlay.without,
                overlay.without * 1e3);
    std::printf("  %-40s %10.3f      (goal 0)\n", "operator new calls per frame, shown",
                newPerFrame);
    std::printf("  %-40s %10.1f fps %9.3f ms/frame\n", "camera turned half round",
                1.0 / turned.with, turned.with * 1e3);
    std::printf("  %-40s %10.1f fps %9.3f ms/frame\n", "the fixed camera", 1.0 / turned.without,
                turned.without * 1e3);
    std::printf("  %-40s %10.1f fps %9.3f ms/frame  (%.3f: a larger picture)\n",
                "camera turned, raised, nearer, panned", 1.0 / moved.with, moved.with * 1e3,
                moved.ratio);
    std::printf("  %-40s %10.1f fps %9.3f ms/frame\n", "the fixed camera", 1.0 / moved.without,
                moved.without * 1e3);
    return {overlay.with,   overlay.without, overlay.ratio, turned.with,
            turned.without, turned.ratio,    newPerFrame};
}
