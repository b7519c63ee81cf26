// An OpenGL context without a display, for frames to files and --check on a server, in a
// container or in CI: made through EGL (Mesa's surfaceless platform, or the device platform)
// instead of GLUT's window. Linux only; elsewhere frames come from the window's context.
#pragma once

#include <GL/glew.h>

#include <string>

// Whether this build can draw without a display (Linux, with EGL).
bool headlessContextSupported();

// Makes a compatibility-profile desktop OpenGL context current on this thread through EGL,
// drawing into framebuffer objects only, and loads GLEW's entry points for it. Returns
// glewInit's result as the window's path would see it (GLEW_OK when the GL part is loaded),
// for checkGlslSupport. On failure says in one line on standard error why no context could
// be made and returns false. With verbose, says which platform and renderer are used.
// why tells the verbose line why there is no window ("--headless", "no X display ...").
bool createHeadlessContext(bool verbose, const std::string &why, GLenum &glewResult);

// For --verbose with GLUT's window: one line on standard error naming the window system,
// the display and the renderer.
void describeWindowContext(const std::string &displayName);
