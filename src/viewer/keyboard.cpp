// The viewer's keyboard commands.
#include "viewer/keyboard.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/run.h"
#include "base/standard_output.h"
#include "viewer/camera.h"
#include "viewer/frame_clock.h"
#include "viewer/scene_state.h"
#include "viewer/up_axis.h"
#include "viewer/window_events.h"

namespace {

void viewerKeyDown(int key, bool special);

// Every part that follows the keys, in the order they came, and who owns the keys now (null:
// the viewer always). The viewer's own commands come after them all (tellDown): a listener
// hears a key with the state the key found, as @keyboard's texels record it before f or s
// switches the program.
struct KeyListeners {
    std::vector<KeyListener> listeners;
    bool (*keysOwned)() = nullptr;
    // Whether the window's key-up and special-key callbacks are registered.
    bool releasesFollowed = false;
};

KeyListeners &keyListeners() {
    return runPart<KeyListeners>();
}

// The listener that takes key for itself, or null.
const KeyListener *takerOf(int key, bool special) {
    if (!special && key == 27) {
        return nullptr;
    }
    for (const KeyListener &listener : keyListeners().listeners) {
        if (listener.takes != nullptr && listener.takes(key, special)) {
            return &listener;
        }
    }
    return nullptr;
}

void tellDown(int key, bool special) {
    if (const KeyListener *taker = takerOf(key, special)) {
        if (taker->down != nullptr) {
            taker->down(key, special);
        }
        return;
    }
    // ESC ends the run, and no listener hears it.
    if (special || key != 27) {
        // By index: a listener may add another, which then hears the next key.
        const std::vector<KeyListener> &listeners = keyListeners().listeners;
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            if (listeners[i].down != nullptr) {
                listeners[i].down(key, special);
            }
        }
    }
    viewerKeyDown(key, special);
}

void tellUp(int key, bool special) {
    if (const KeyListener *taker = takerOf(key, special)) {
        if (taker->up != nullptr) {
            taker->up(key, special);
        }
        return;
    }
    const std::vector<KeyListener> &listeners = keyListeners().listeners;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        if (listeners[i].up != nullptr) {
            listeners[i].up(key, special);
        }
    }
}

void onKeyUp(unsigned char key, int /*x*/, int /*y*/) {
    tellUp(key, false);
}

void onSpecial(int key, int /*x*/, int /*y*/) {
    tellDown(key, true);
}

void onSpecialUp(int key, int /*x*/, int /*y*/) {
    tellUp(key, true);
}

// The viewer's own commands, after every listener. Frames are redrawn continuously, so no key
// requests a redisplay: every change shows in the next frame anyway.
void viewerKeyDown(int key, bool special) {
    if (special) {
        return;
    }
    const auto typed = static_cast<unsigned char>(key);
    if (!keyIsViewers(typed)) {
        return;
    }
    switch (typed) {
    case 27:
        // exit, not _exit: handlers run and buffered output reaches its file or pipe.
        std::exit(0);
    case 'f':
        // Without GLSL there is no program to switch, and no entry point to call.
        if (scene().glslAvailable) {
            glUseProgram(0);
        }
        break;
    case 's':
        if (scene().glslAvailable) {
            glUseProgram(scene().shaderProgram);
        }
        break;
    case 'l':
        scene().orbitLight = !scene().orbitLight;
        break;
    case 'o':
        scene().spinModel = !scene().spinModel;
        break;
    case ' ':
        toggleClockPause();
        break;
    case '.':
        stepClock();
        break;
    case 'r':
        putCameraBack();
        reloadProjectionIfChanged();
        break;
    case 'c':
        // A view found by hand, ready to be given to --frame or --frames.
        std::printf("%s\n", cameraOptionLine().c_str());
        flushStandardOutput();
        break;
    default:
        break;
    }
}

} // namespace

void listenToKeys(const KeyListener &listener, bool (*shaderOwnsKeys)()) {
    KeyListeners &keys = keyListeners();
    if (shaderOwnsKeys != nullptr) {
        keys.keysOwned = shaderOwnsKeys;
    }
    // A part that starts following the keys again (a second start of --watch) hears each key
    // once still.
    if (std::any_of(keys.listeners.begin(), keys.listeners.end(), [&](const KeyListener &known) {
            return known.down == listener.down && known.up == listener.up;
        })) {
        return;
    }
    if (listener.up != nullptr && !keys.releasesFollowed) {
        const WindowEvents &events = windowEvents();
        events.onKeyUp(onKeyUp);
        events.onSpecialKeyDown(onSpecial);
        events.onSpecialKeyUp(onSpecialUp);
        events.ignoreKeyRepeat();
        keys.releasesFollowed = true;
    }
    keys.listeners.push_back(listener);
}

bool keyIsViewers(unsigned char key) {
    bool (*const keysOwned)() = keyListeners().keysOwned;
    return key == 27 || keysOwned == nullptr || !keysOwned();
}

std::string cameraOptionLine() {
    std::string line = cameraOption(cameraState().camera);
    if (scene().modelUp != UpAxis::y) {
        line += " --up ";
        line += upAxisRow(scene().modelUp).word;
    }
    return line;
}

void onKey(unsigned char key, int /*x*/, int /*y*/) {
    tellDown(key, false);
}
