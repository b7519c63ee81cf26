// The scene's state and the frame's listeners as parts of the current run.
#include "viewer/scene_state.h"

#include <algorithm>

#include "base/listener_list.h"
#include "base/run.h"

// Lookups and registrations both go through the current run's parts, so a listener added here is
// one that drawScene or drawFrame calls in that same run.
SceneState &scene() {
    return runPart<SceneState>();
}

FrameListeners &frameListeners() {
    return runPart<FrameListeners>();
}

void addBeforeScene(void (*listener)()) {
    addOnce(frameListeners().beforeScene, listener);
}

void addBeforeDraw(void (*listener)()) {
    addOnce(frameListeners().beforeDraw, listener);
}

void surroundBeforeDraw(void (*open)(), void (*close)()) {
    std::vector<void (*)()> &listeners = frameListeners().beforeDraw;
    // Finding open stands for the whole pair: a repeated call adds neither function, even with a
    // different close.
    if (std::find(listeners.begin(), listeners.end(), open) != listeners.end()) {
        return;
    }
    // With a and b listed, the order becomes open, a, b, close; a listener added later runs after
    // close, outside the pair. Inserting invalidates iterators, so this must not run from a
    // before-draw listener while drawScene walks the list.
    listeners.insert(listeners.begin(), open);
    listeners.push_back(close);
}

void addAfterFrame(void (*listener)()) {
    addOnce(frameListeners().afterFrame, listener);
}

void addOverScreen(void (*listener)()) {
    addOnce(frameListeners().overScreen, listener);
}

void addSamplesCounted(void (*listener)(unsigned long samples)) {
    addOnce(frameListeners().samplesCounted, listener);
}

void setModelDrawer(void (*drawer)()) {
    frameListeners().drawModel = drawer;
}
