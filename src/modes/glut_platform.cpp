// The platform of GLUT's window: GLUT started on the display the probe opened, the window
// made, GLEW loaded, and GLUT's event loop.
#include "modes/glut_platform.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "modes/headless_context.h"
#include "modes/window_display.h"
#include "viewer/scene_setup.h"

namespace {

// GLUT's own failures (a window or a context it cannot make) in the viewer's form, on every
// platform, rather than in whatever form, if any, a build of GLUT prints them; GLUT goes on
// when this returns, so it does not.
void onGlutError(const char *format, va_list arguments) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string message = text;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    std::fprintf(stderr, "shader-viewer: GLUT: %s\n", message.c_str());
    std::exit(1);
}

ContextStart createContext(int &argc, char **argv, Options &options, const std::string & /*why*/,
                           std::string &problem) {
    glutInitErrorFunc(onGlutError);
    reportXErrorsAsTheViewer();
    glutInit(&argc, argv);
    // The paths again once GLUT has taken its own options away. The options are the same:
    // GLUT takes none of the words that begin with "--".
    parseOptions(argc, argv, options, problem);
    if (options.paths.empty()) {
        problem.clear();
        return ContextStart::usageError;
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    // 500 x 500 unless --size says otherwise.
    glutInitWindowSize(options.width, options.height);
    glutInitWindowPosition(100, 100);
    glutCreateWindow(argv[0]);
    // GLUT has its own connection now: the server is never left without a client.
    closeDisplayProbe();
    checkGlslSupport(glewInit());
    if (options.verbose) {
        describeWindowContext(options.displayName);
    }
    return ContextStart::made;
}

void runEventLoop() {
    glutMainLoop();
}

// The window's events, GLUT's calls one for one. Wrapped rather than taken by address: on
// Windows GLUT's functions may have a calling convention of their own (__stdcall), which the
// table's pointers do not.
void swapBuffers() {
    glutSwapBuffers();
}

void askForRedraw() {
    glutPostRedisplay();
}

void addTimer(unsigned milliseconds, void (*fire)(int), int ticket) {
    glutTimerFunc(milliseconds, fire, ticket);
}

void onDisplay(void (*draw)()) {
    glutDisplayFunc(draw);
}

void onReshape(void (*reshape)(int, int)) {
    glutReshapeFunc(reshape);
}

void onKeyDown(void (*down)(unsigned char, int, int)) {
    glutKeyboardFunc(down);
}

void onKeyUp(void (*up)(unsigned char, int, int)) {
    glutKeyboardUpFunc(up);
}

void onSpecialKeyDown(void (*down)(int, int, int)) {
    glutSpecialFunc(down);
}

void onSpecialKeyUp(void (*up)(int, int, int)) {
    glutSpecialUpFunc(up);
}

void ignoreKeyRepeat() {
    glutIgnoreKeyRepeat(1);
}

void onButton(void (*button)(int, int, int, int)) {
    glutMouseFunc(button);
}

void onDrag(void (*drag)(int, int)) {
    glutMotionFunc(drag);
}

void onMove(void (*move)(int, int)) {
    glutPassiveMotionFunc(move);
}

const WindowEvents glutEvents = {
    swapBuffers,      askForRedraw,   addTimer,        onDisplay, onReshape, onKeyDown, onKeyUp,
    onSpecialKeyDown, onSpecialKeyUp, ignoreKeyRepeat, onButton,  onDrag,    onMove,
};

const Platform glut = {"GLUT's window", createContext, runEventLoop, &glutEvents};

} // namespace

const Platform &glutPlatform() {
    return glut;
}
