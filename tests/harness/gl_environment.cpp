// The real GL context the in-process tests run in: one 500 x 500 GLUT window, as the viewer
// opens it, on the test display; and the viewer started in it through its one start-up.
#include "gl_environment.h"

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/run.h"
#include "modes/options.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

namespace {

// The command line a test started the viewer with: the run's options point into it, so it
// lives as long as the run.
struct TestCommandLine {
    std::vector<std::string> words;
    std::vector<char *> argv;
};

class GlWindowEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        int argc = 1;
        char name[] = "gl_tests";
        char *argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(500, 500);
        glutInitWindowPosition(100, 100);
        glutCreateWindow(name);
        // The tests draw frames themselves; GLUT only needs something to call.
        glutDisplayFunc([] {});
        ASSERT_TRUE(checkGlslSupport(glewInit())) << "the test context must offer GLSL";
        // A run on a Mesa driver of its own choosing (make test-softpipe) must be on it.
        if (const char *driver = std::getenv("GALLIUM_DRIVER")) {
            const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
            ASSERT_NE(std::string(renderer ? renderer : "").find(driver), std::string::npos)
                << "GALLIUM_DRIVER=" << driver << " but the renderer is " << renderer;
        }
        Display *display = glXGetCurrentDisplay();
        const Window window = glXGetCurrentDrawable();
        // Frames drawn before the window is viewable are lost, so wait for the map.
        for (int i = 0; i < 500 && !waitViewable(display, window, 0); ++i) {
            glutMainLoopEvent();
            waitViewable(display, window, 5);
        }
        ASSERT_TRUE(waitViewable(display, window, 0)) << "the test window was never shown";
        onReshape(500, 500);
    }
};

} // namespace

Image grabTestWindow() {
    glFinish();
    return grabWindow(glXGetCurrentDisplay(), glXGetCurrentDrawable());
}

void resetSceneState() {
    glUseProgram(0);
    // The environment checked the context for GLSL; a fresh run has yet to be told.
    scene().glslAvailable = true;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    onReshape(500, 500);
    // A frame drawn with no program current leaves the rejected "time" update behind.
    while (glGetError() != GL_NO_ERROR) {
    }
}

GLint currentProgram() {
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

std::string startViewerCapturingStdout(const std::vector<std::string> &words,
                                       const StartUpSteps &stepDone) {
    TestCommandLine &line = runPart<TestCommandLine>();
    line.words = {"gl_tests"};
    line.words.insert(line.words.end(), words.begin(), words.end());
    line.argv.clear();
    line.argv.reserve(line.words.size() + 1);
    for (std::string &word : line.words) {
        line.argv.push_back(word.data());
    }
    line.argv.push_back(nullptr);
    registerValueWords();
    Options &options = runOptions();
    std::string problem;
    const bool parsed =
        parseOptions(static_cast<int>(line.words.size()), line.argv.data(), options, problem) &&
        checkModeOptions(options, problem);
    EXPECT_TRUE(parsed) << problem;
    if (!parsed) {
        return "";
    }
    testing::internal::CaptureStdout();
    startInContext(options, stepDone);
    return testing::internal::GetCapturedStdout();
}

std::string startViewerCapturingStdout(const std::string &vert, const std::string &frag) {
    return startViewerCapturingStdout(std::vector<std::string>{vert, frag});
}

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GlWindowEnvironment);
    return RUN_ALL_TESTS();
}
