// The scene's state and the frame's listeners as parts of the current run.
#include "viewer/scene_state.h"

#include <algorithm>

#include "base/run.h"

namespace {

// A listener already in the list stays where it is: an input set up again (a test's, a
// benchmark's) is still heard once a frame.
template <class Listener> void addOnce(std::vector<Listener> &listeners, Listener listener) {
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

} // namespace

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
    if (std::find(listeners.begin(), listeners.end(), open) != listeners.end()) {
        return;
    }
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
