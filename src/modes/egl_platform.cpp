// The platform without a display: EGL's context, then GLSL's check, as the window's path
// makes them.
#include "modes/egl_platform.h"

#include <GL/glew.h>

#include "modes/headless_context.h"
#include "viewer/scene_setup.h"
#include "viewer/window_events.h"

namespace {

ContextStart createContext(int & /*argc*/, char ** /*argv*/, Options &options,
                           const std::string &why, std::string & /*problem*/) {
    GLenum glewResult = GLEW_OK;
    if (!createHeadlessContext(options.verbose, why, glewResult)) {
        return ContextStart::failed;
    }
    checkGlslSupport(glewResult);
    return ContextStart::made;
}

// No window: the frames are drawn into framebuffers and read back, and nothing is shown.
const Platform egl = {"EGL without a display", createContext, nullptr, &noWindowEvents()};

} // namespace

const Platform &eglPlatform() {
    return egl;
}
