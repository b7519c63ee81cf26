// Entry point: turns the command line into a GLUT window, builds the scene and runs the
// event loop.
#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>

#include "keyboard.h"
#include "render.h"
#include "scene_setup.h"

namespace {

const char usage[] = "usage: shader-viewer [GLUT options] VERTEX_SHADER FRAGMENT_SHADER";

bool isHelp(const char *arg) {
    return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && isHelp(argv[1])) {
        std::printf("%s\n", usage);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("shader-viewer %s\n", SV_VERSION);
        return 0;
    }
    // Checked before GLUT so the message needs no display...
    if (argc < 3) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    glutInit(&argc, argv);
    // ...and again once GLUT has taken its own options away.
    if (argc < 3) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(500, 500);
    glutInitWindowPosition(100, 100);
    glutCreateWindow(argv[0]);
    checkGlslSupport(glewInit());
    initScene(argv[1], argv[2]);
    glutDisplayFunc(drawFrame);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKey);
    glutMainLoop();
    return 0;
}
