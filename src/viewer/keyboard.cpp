// The viewer's keyboard commands.
#include "viewer/keyboard.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/standard_output.h"
#include "viewer/camera.h"
#include "viewer/frame_clock.h"
#include "viewer/scene_state.h"
#include "viewer/up_axis.h"

namespace {

std::vector<KeyListener> keyListeners;
bool (*keysOwned)() = nullptr;

void tellDown(int key, bool special) {
    for (const KeyListener &listener : keyListeners) {
        if (listener.down != nullptr) {
            listener.down(key, special);
        }
    }
}

void tellUp(int key, bool special) {
    for (const KeyListener &listener : keyListeners) {
        if (listener.up != nullptr) {
            listener.up(key, special);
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

} // namespace

void listenToKeys(const KeyListener &listener, bool (*shaderOwnsKeys)()) {
    if (keyListeners.empty()) {
        glutKeyboardUpFunc(onKeyUp);
        glutSpecialFunc(onSpecial);
        glutSpecialUpFunc(onSpecialUp);
        glutIgnoreKeyRepeat(1);
    }
    keyListeners.push_back(listener);
    if (shaderOwnsKeys != nullptr) {
        keysOwned = shaderOwnsKeys;
    }
}

bool keyIsViewers(unsigned char key) {
    return key == 27 || keysOwned == nullptr || !keysOwned();
}

std::string cameraOptionLine() {
    std::string line = cameraOption(camera);
    if (modelUp != UpAxis::y) {
        line += " --up ";
        line += upAxisRow(modelUp).word;
    }
    return line;
}

// Frames are redrawn continuously, so no key requests a redisplay: every change shows in the
// next frame anyway.
void onKey(unsigned char key, int /*x*/, int /*y*/) {
    if (key != 27) {
        tellDown(key, false);
    }
    if (!keyIsViewers(key)) {
        return;
    }
    switch (key) {
    case 27:
        // exit, not _exit: handlers run and buffered output reaches its file or pipe.
        std::exit(0);
    case 'f':
        // Without GLSL there is no program to switch, and no entry point to call.
        if (glslAvailable) {
            glUseProgram(0);
        }
        break;
    case 's':
        if (glslAvailable) {
            glUseProgram(shaderProgram);
        }
        break;
    case 'l':
        orbitLight = !orbitLight;
        break;
    case 'o':
        rotateTeapot = !rotateTeapot;
        break;
    case ' ':
        toggleClockPause();
        break;
    case '.':
        stepClock();
        break;
    case 'r':
        resetCamera();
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
