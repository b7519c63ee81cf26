// The keyboard commands in a real context: what each key sequence leaves behind.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/run.h"
#include "fresh_run.h"
#include "gl_environment.h"
#include "test_paths.h"
#include "viewer/camera.h"
#include "viewer/frame_clock.h"
#include "inputs/keyboard_channel.h"
#include "viewer/keyboard.h"
#include "process.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

namespace {

// Walks the whole string, embedded zero bytes included, and calls onKey directly in order with no
// event loop. The cast matters for bytes such as \xff, which would be negative where char is
// signed.
void press(const std::string &keys) {
    for (const char key : keys) {
        onKey(static_cast<unsigned char>(key), 0, 0);
    }
}

class KeyboardTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSceneState();
        ASSERT_EQ(startViewerCapturingStdout(fixturePath("green.vert"), fixturePath("green.frag")),
                  "");
        ASSERT_NE(scene().shaderProgram, 0u);
    }
    FreshRun fresh;
};

TEST_F(KeyboardTest, KeySequencesLeaveTheExpectedState) {
    struct Case {
        std::string keys;
        bool shaderCurrent, spin, orbit;
    };
    const Case cases[] = {
        {"", true, true, true},
        {"f", false, true, true},
        {"ff", false, true, true},
        {"fs", true, true, true},
        {"ss", true, true, true},
        {"fsf", false, true, true},
        {"o", true, false, true},
        {"oo", true, true, true},
        {"l", true, true, false},
        {"ll", true, true, true},
        {"lo", true, false, false},
        {"FSLO", true, true, true},
        {"fS", false, true, true},
        {"oO", true, false, true},
        {std::string("aqx1\r\t\b\x7f\xff") + '\0', true, true, true},
        // The clock and the camera leave the pipeline and the animations' switches alone.
        {" . r", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("keys \"" + c.keys + "\"");
        glUseProgram(scene().shaderProgram);
        scene().spinModel = true;
        scene().orbitLight = true;
        press(c.keys);
        EXPECT_EQ(currentProgram(),
                  c.shaderCurrent ? static_cast<GLint>(scene().shaderProgram) : 0);
        EXPECT_EQ(scene().spinModel, c.spin);
        EXPECT_EQ(scene().orbitLight, c.orbit);
    }
}

TEST_F(KeyboardTest, ShaderKeyRestoresTheStartUpProgramWithoutTheFiles) {
    const TempDir dir;
    const std::string vert = dir.path + "/a.vert";
    const std::string frag = dir.path + "/a.frag";
    std::filesystem::copy_file(fixturePath("green.vert"), vert);
    std::filesystem::copy_file(fixturePath("green.frag"), frag);
    // A run of its own for the copies: the fixture's has started already.
    FreshRun copiesRun;
    resetSceneState();
    EXPECT_EQ(startViewerCapturingStdout(vert, frag), "");
    const GLuint startUpProgram = scene().shaderProgram;
    std::remove(vert.c_str());
    std::remove(frag.c_str());

    press("f");
    drawFrame();
    EXPECT_TRUE(isReddish(grabTestWindow().at(250, 250)));
    press("s");
    EXPECT_EQ(scene().shaderProgram, startUpProgram);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(startUpProgram));
    drawFrame();
    EXPECT_TRUE(isGreenish(grabTestWindow().at(250, 250)));
}

TEST_F(KeyboardTest, SpaceStopsTheClockDotStepsItRPutsTheCameraBackAndCPrintsIt) {
    struct Case {
        std::string keys;
        bool paused;
        float frames; // scene().frameCount after the keys and three frames
    };
    const Case cases[] = {
        {"", false, 3},    {" ", true, 0},  {"  ", false, 3},  {" .", true, 1},
        {" ...", true, 3}, {".", false, 3}, {" . ", false, 4}, {"R", false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("keys \"" + c.keys + "\"");
        FreshRun caseRun;
        resetSceneState();
        press(c.keys);
        for (int i = 0; i < 3; ++i) {
            drawFrame();
        }
        EXPECT_EQ(clockPaused(), c.paused);
        EXPECT_EQ(scene().frameCount, c.frames);
    }

    orbitCamera(40.0, 10.0);
    dollyCamera(0.5);
    press("R");
    EXPECT_NE(cameraState().camera.eye[2], 5.0) << "upper-case R leaves the camera";
    press("r");
    EXPECT_EQ(cameraOption(cameraState().camera), "--camera 0,0,5:0,0,0:0,1,0");

    testing::internal::CaptureStdout();
    press("c");
    scene().modelUp = UpAxis::negativeZ;
    setHomeCamera({{1.5, 0, -2}, {0, 0.25, 0}, {0, 0, 1}, 50});
    press("c");
    press("C");
    scene().modelUp = UpAxis::y;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "--camera 0,0,5:0,0,0:0,1,0\n--camera 1.5,0,-2:0,0.25,0:0,0,1:50 --up -z\n");
}

// The keys a listener heard, each with the program current when it heard it.
struct HeardKeys {
    std::vector<std::pair<int, GLint>> keys;
};

TEST_F(KeyboardTest, AListenerHearsEachKeyBeforeTheViewersOwnCommands) {
    KeyListener listener;
    listener.down = [](int key, bool special) {
        EXPECT_FALSE(special);
        runPart<HeardKeys>().keys.emplace_back(key, currentProgram());
    };
    listenToKeys(listener);
    press("fqs");
    const auto program = static_cast<GLint>(scene().shaderProgram);
    // Each key is heard with the program it found: f has not yet made the fixed function
    // current, s has not yet made the program current again.
    const std::vector<std::pair<int, GLint>> expected = {{'f', program}, {'q', 0}, {'s', 0}};
    EXPECT_EQ(runPart<HeardKeys>().keys, expected);
}

TEST_F(KeyboardTest, PipelineKeysDoNothingWithoutGlsl) {
    scene().glslAvailable = false;
    press("f");
    const GLint afterF = currentProgram();
    glUseProgram(0);
    press("s");
    const GLint afterS = currentProgram();
    scene().glslAvailable = true;
    EXPECT_EQ(afterF, static_cast<GLint>(scene().shaderProgram));
    EXPECT_EQ(afterS, 0);
}

TEST(KeyboardDeathTest, EscapeExitsWithStatusZeroAndFlushesOutput) {
    // The child re-runs this test binary from the start, so no GL state is shared with it,
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // and runs this body again, so it takes the file's name from our environment.
    if (std::getenv("SV_ESCAPE_STDOUT") == nullptr) {
        // Set once by the parent; the child inherits it and so writes to the same path instead of
        // making a directory of its own.
        setenv("SV_ESCAPE_STDOUT", (makeTempDir() + "/stdout").c_str(), 1);
    }
    const std::string path = std::getenv("SV_ESCAPE_STDOUT");
    EXPECT_EXIT(
        {
            if (std::freopen(path.c_str(), "w", stdout) != nullptr) {
                // Fully buffered into a file: only a proper exit writes it out.
                std::printf("pending output");
                // 27 is the Escape character. If this call returned, the statement would end
                // without exiting and EXPECT_EXIT would fail.
                onKey(27, 0, 0);
            }
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(readWholeFile(path), "pending output");
    // Cutting the path at its last slash gives the temporary directory itself.
    removeTree(path.substr(0, path.rfind('/')));
}

} // namespace

// GLUT's keys as @keyboard indexes them: the key, not the character Shift or Control made of it.
TEST(KeyboardChannel, GlutKeysMapToTheKeyCodesWebPagesUse) {
    const struct {
        int key;
        bool special;
        int code;
    } cases[] = {
        {'a', false, 65},
        {'A', false, 65},
        {'z', false, 90},
        {1, false, 65}, // Control-A
        {'0', false, 48},
        {'9', false, 57},
        {')', false, 48},
        {'!', false, 49},
        {' ', false, 32},
        {'\r', false, 13},
        {'\b', false, 8},
        {'\t', false, 9},
        {127, false, 46},
        {';', false, 186},
        {':', false, 186},
        {'/', false, 191},
        {'?', false, 191},
        {'\'', false, 222},
        {'"', false, 222},
        {GLUT_KEY_LEFT, true, 37},
        {GLUT_KEY_UP, true, 38},
        {GLUT_KEY_RIGHT, true, 39},
        {GLUT_KEY_DOWN, true, 40},
        {GLUT_KEY_F1, true, 112},
        {GLUT_KEY_F12, true, 123},
        {GLUT_KEY_SHIFT_L, true, 16},
        {GLUT_KEY_SHIFT_R, true, 16},
        {GLUT_KEY_CTRL_R, true, 17},
        {GLUT_KEY_ALT_L, true, 18},
        {GLUT_KEY_HOME, true, 36},
        {GLUT_KEY_PAGE_DOWN, true, 34},
        // No such key: 'a' as a special key is GLUT's code 97, which names none.
        {'a', true, 0},
        {200, false, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(browserKeyCode(c.key, c.special), c.code)
            << c.key << (c.special ? " special" : "");
    }
}
