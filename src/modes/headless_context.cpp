// An OpenGL context without a display, for frames to files and --check on a server, in a
// container or in CI: made through EGL (Mesa's surfaceless platform, or the device platform)
// instead of GLUT's window. Linux only; elsewhere frames come from the window's context.
//
// The context is desktop OpenGL (eglBindAPI(EGL_OPENGL_API) before it is made; EGL's default
// is OpenGL ES) in the compatibility profile, so the classic built-ins the viewer's shaders
// read exist, and it is made current without a surface: frames are drawn into their
// framebuffer object, as under X. With the same driver the pictures are the same.
//
// The entry points come from GLEW, as everywhere else in the viewer. Debian's GLEW is built
// for GLX: its glewInit loads the GL entry points and extension flags first (GLEW's context
// part, through glXGetProcAddressARB, which libglvnd answers for any current context, EGL's
// included) and only then looks for a GLX display, where it stops with
// GLEW_ERROR_NO_GLX_DISPLAY. That result therefore means the part the viewer uses is loaded.
// glewContextInit, which would do that part alone, is not exported by Debian's library, and
// libepoxy would be a second loader beside GLEW: every file calls GL through GLEW's pointers
// and tests GLEW's flags, which it would leave unset.
//
// GLUT still draws the teapot: glutSolidTeapot needs no window, only GLUT's first check that
// glutInit was called, which cannot be called without a display. That check reports through
// the error function an application may set (glutInitErrorFunc) and goes on when it returns,
// so the one report it makes for a missing glutInit is let pass; GLUT then draws the teapot
// through the fixed-function arrays, exactly the calls it makes in a window.
#include "modes/headless_context.h"

#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef _WIN32
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif

#include "viewer/scene_state.h"

namespace {

std::string glText(GLenum name) {
    const auto *text = reinterpret_cast<const char *>(glGetString(name));
    return text != nullptr ? text : "(unknown)";
}

std::string rendererText() {
    return glText(GL_RENDERER) + ", OpenGL " + glText(GL_VERSION);
}

#ifndef _WIN32

// GLUT's errors as GLUT says them, but for the one a context without glutInit brings.
void onGlutError(const char *format, va_list arguments) {
    if (std::strstr(format, "without first calling 'glutInit'") != nullptr) {
        return;
    }
    std::fputs("shader-viewer: GLUT: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    std::exit(1);
}

std::string eglErrorName(EGLint error) {
    switch (error) {
    case EGL_SUCCESS:
        return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED:
        return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS:
        return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC:
        return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE:
        return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG:
        return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT:
        return "EGL_BAD_CONTEXT";
    case EGL_BAD_DISPLAY:
        return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH:
        return "EGL_BAD_MATCH";
    case EGL_BAD_PARAMETER:
        return "EGL_BAD_PARAMETER";
    default:
        break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "EGL error 0x%04x", static_cast<unsigned>(error));
    return text;
}

bool hasExtension(const char *list, const char *name) {
    if (list == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char *at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

std::string failed(const char *call) {
    return std::string(call) + " failed (" + eglErrorName(eglGetError()) + ")";
}

// Makes the context on an initialised display and makes it current; false with reason set.
bool makeContext(EGLDisplay display, std::string &reason) {
    const char *extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        reason = "no desktop OpenGL: " + failed("eglBindAPI");
        return false;
    }
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!hasExtension(extensions, "EGL_KHR_no_config_context")) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT, EGL_NONE};
        EGLint count = 0;
        if (eglChooseConfig(display, wanted, &config, 1, &count) != EGL_TRUE || count < 1) {
            reason = "no configuration for desktop OpenGL";
            return false;
        }
    }
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        reason = "no compatibility-profile context: " + failed("eglCreateContext");
        return false;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
        // Frames go to a framebuffer object: the surface only lets the context be current.
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        if (surface == EGL_NO_SURFACE) {
            reason = failed("eglCreatePbufferSurface");
            eglDestroyContext(display, context);
            return false;
        }
    }
    if (eglMakeCurrent(display, surface, surface, context) != EGL_TRUE) {
        reason = failed("eglMakeCurrent");
        eglDestroyContext(display, context);
        return false;
    }
    return true;
}

bool tryDisplay(EGLDisplay display, std::string &reason) {
    if (display == EGL_NO_DISPLAY) {
        reason = failed("eglGetPlatformDisplay");
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        reason = failed("eglInitialize");
        return false;
    }
    if (makeContext(display, reason)) {
        return true;
    }
    eglTerminate(display);
    return false;
}

// Mesa's surfaceless platform, then each device of the device platform (which other drivers
// offer too); the name of the one that made a context, or empty with reason set.
std::string makeCurrentContext(std::string &reason) {
    const char *clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr || !hasExtension(clientExtensions, "EGL_EXT_platform_base")) {
        reason = "EGL has no platform displays (EGL_EXT_platform_base)";
        return {};
    }
    std::vector<std::string> reasons;
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        std::string why;
        if (tryDisplay(
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr),
                why)) {
            return "Mesa's surfaceless platform";
        }
        reasons.push_back("surfaceless platform: " + why);
    } else {
        reasons.emplace_back("no surfaceless platform");
    }
    const auto queryDevices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    const auto queryDeviceString = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
        eglGetProcAddress("eglQueryDeviceStringEXT"));
    EGLint count = 0;
    EGLDeviceEXT devices[16];
    if (!hasExtension(clientExtensions, "EGL_EXT_platform_device") || queryDevices == nullptr ||
        queryDevices(16, devices, &count) != EGL_TRUE || count == 0) {
        reasons.emplace_back("no EGL device");
    }
    for (EGLint i = 0; i < count; ++i) {
        std::string why;
        if (tryDisplay(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr), why)) {
            const char *file = queryDeviceString != nullptr
                                   ? queryDeviceString(devices[i], EGL_DRM_DEVICE_FILE_EXT)
                                   : nullptr;
            return "the device platform, device " + std::to_string(i) + " of " +
                   std::to_string(count) + " (" + (file != nullptr ? file : "software") + ")";
        }
        reasons.push_back("device " + std::to_string(i) + ": " + why);
    }
    for (const std::string &why : reasons) {
        reason += (reason.empty() ? "" : "; ") + why;
    }
    return {};
}

// A context current without a surface has no default framebuffer, and every draw into it
// fails (GL_INVALID_FRAMEBUFFER_OPERATION), even one whose pictures are thrown away, such as
// capturing the teapot's vertices. A 1 x 1 framebuffer object stands in for the window's until
// the frames bind their own.
void bindStandInFramebuffer() {
    if (!(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) || glGenFramebuffers == nullptr ||
        glGenRenderbuffers == nullptr) {
        return;
    }
    GLuint renderbuffers[2] = {0, 0};
    GLuint framebuffer = 0;
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 1, 1);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers[1]);
}

#endif

} // namespace

bool headlessContextSupported() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

bool createHeadlessContext(bool verbose, const std::string &why, GLenum &glewResult) {
#ifdef _WIN32
    (void)verbose;
    (void)why;
    (void)glewResult;
    std::fprintf(stderr, "shader-viewer: drawing without a display needs EGL, which this build "
                         "has not\n");
    return false;
#else
    std::string reason;
    const std::string platform = makeCurrentContext(reason);
    if (platform.empty()) {
        std::fprintf(stderr, "shader-viewer: cannot make an OpenGL context through EGL (%s): %s\n",
                     why.c_str(), reason.c_str());
        return false;
    }
    glutInitErrorFunc(onGlutError);
    scene().contextHasGlutWindow = false;
    glewResult = glewInit();
    if (glewResult == GLEW_ERROR_NO_GLX_DISPLAY) {
        glewResult = GLEW_OK;
    }
    if (glewResult == GLEW_OK) {
        bindStandInFramebuffer();
    }
    if (verbose) {
        std::fprintf(stderr, "shader-viewer: OpenGL through EGL, %s (%s): %s\n", platform.c_str(),
                     why.c_str(), rendererText().c_str());
    }
    return true;
#endif
}

void describeWindowContext(const std::string &displayName) {
#ifdef _WIN32
    (void)displayName;
    std::fprintf(stderr, "shader-viewer: OpenGL through WGL in GLUT's window: %s\n",
                 rendererText().c_str());
#else
    const char *shown = !displayName.empty()                ? displayName.c_str()
                        : std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY")
                                                            : "";
    std::fprintf(stderr,
                 "shader-viewer: OpenGL through GLX in GLUT's window on X display '%s': %s\n",
                 shown, rendererText().c_str());
#endif
}
