// The choice of the platform that makes a run's context: the window's, or EGL's without one.
#include "modes/platform.h"

#include <cstdio>

#include "modes/egl_platform.h"
#include "modes/glut_platform.h"
#include "modes/headless_context.h"
#include "modes/window_display.h"

const Platform *choosePlatform(const Options &options, std::string &why) {
    // Frames and --check need no window: without a display (or with --headless) the context
    // comes from EGL, and GLUT is never started.
    const bool mayDrawWithoutWindow = headlessContextSupported() && !options.windowRun;
    std::string triedDisplay;
    const bool displayOpen = !(mayDrawWithoutWindow && options.headless) &&
                             openDisplayProbe(options.displayName, triedDisplay);
    if (mayDrawWithoutWindow && !displayOpen) {
        why = options.headless ? "--headless" : noDisplayReason(triedDisplay);
        return &eglPlatform();
    }
    if (!displayOpen) {
        std::fprintf(
            stderr, "shader-viewer: %s\n",
            windowNeedsDisplayProblem(options.displayName, triedDisplay, headlessContextSupported())
                .c_str());
        return nullptr;
    }
    why.clear();
    return &glutPlatform();
}
