// The viewer's keyboard commands.
#include "viewer/keyboard.h"

#include <GL/glew.h>

#include <cstdlib>

#include "viewer/scene_state.h"

// Frames are redrawn continuously, so no key requests a redisplay: every change shows in the
// next frame anyway.
void onKey(unsigned char key, int /*x*/, int /*y*/) {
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
    default:
        break;
    }
}
