// What the real viewer gives its shaders that an ordinary picture does not show: the
// window's frame-buffer configuration, and state whose value is also GL's default.
// Xlib comes first: its macros (None, Bool, Status...) would break GoogleTest's header.
#include <GL/glx.h>
#include <X11/Xutil.h>

#include <string>

namespace {

struct WindowVisual {
    bool found = false;
    int rgba = 0;
    int doubleBuffer = 0;
    int depthBits = 0;
    int alphaBits = 0;
    int stencilBits = 0;
    int samples = 0;
};

WindowVisual visualOfWindow(Display *display, Window window) {
    WindowVisual result;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return result;
    }
    XVisualInfo wanted;
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo *info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    if (info == nullptr) {
        return result;
    }
    result.found = count > 0;
    glXGetConfig(display, info, GLX_RGBA, &result.rgba);
    glXGetConfig(display, info, GLX_DOUBLEBUFFER, &result.doubleBuffer);
    glXGetConfig(display, info, GLX_DEPTH_SIZE, &result.depthBits);
    glXGetConfig(display, info, GLX_ALPHA_SIZE, &result.alphaBits);
    glXGetConfig(display, info, GLX_STENCIL_SIZE, &result.stencilBits);
    glXGetConfig(display, info, GLX_SAMPLES, &result.samples);
    XFree(info);
    return result;
}

} // namespace

#undef None
#undef Bool
#undef Status
#undef True
#undef False

#include <gtest/gtest.h>

#include "e2e_viewer.h"

namespace {

TEST(ViewerWindow, IsDoubleBufferedRgbWithADepthBufferAndNothingMore) {
    if (testingWindowsBuild()) {
        // wine's opengl32 maps the pixel format onto a GLX configuration of its own choice,
        // one with alpha and stencil whatever was asked for.
        GTEST_SKIP() << "the window's configuration is wine's, not the viewer's";
    }
    Viewer viewer({fixturePath("green.vert"), fixturePath("green.frag")});
    ASSERT_TRUE(viewer.waitForWindow());
    const WindowVisual visual = visualOfWindow(viewer.display, viewer.window);
    ASSERT_TRUE(visual.found);
    EXPECT_TRUE(visual.rgba);
    EXPECT_TRUE(visual.doubleBuffer);
    EXPECT_GT(visual.depthBits, 0);
    // GLX picks the smallest configuration that has what was asked for, and the driver
    // offers one without these: any of them here means the viewer asked for it.
    EXPECT_EQ(visual.alphaBits, 0);
    EXPECT_EQ(visual.stencilBits, 0);
    EXPECT_EQ(visual.samples, 0);
}

TEST(ShaderFacingState, CurrentColourIsWhiteAndMaterialAlphaIsZero) {
    // The pair turns the current colour (GL's default is white too) and the material's
    // alpha values into the picture: pure white only when all are as the viewer sets them.
    Viewer viewer({fixturePath("state.vert"), fixturePath("state.frag")});
    ASSERT_TRUE(viewer.waitForWindow());
    Rgb centre;
    EXPECT_TRUE(viewer.waitForPicture([&centre](const Image &image) {
        centre = image.at(250, 250);
        return centre.r == 255 && centre.g == 255 && centre.b == 255;
    })) << "centre "
        << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_EQ(viewer.standardOutput(), "") << "the pair links without remarks";
}

} // namespace
