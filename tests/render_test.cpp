// Frame rendering and projection, checked against GL state and pixels in a real context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "base/run.h"
#include "fresh_run.h"
#include "gl_environment.h"
#include "test_paths.h"
#include "teapot_pose.h"
#include "viewer/camera.h"
#include "viewer/frame_clock.h"
#include "viewer/message_overlay.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

using Matrix = std::array<GLfloat, 16>;

Matrix currentMatrix(GLenum which) {
    Matrix m{};
    glGetFloatv(which, m.data());
    return m;
}

// Camera at (0, 0, 5) looking at the origin, then a turn of `degrees` about y (column-major).
Matrix expectedModelView(double degrees) {
    const double radians = degrees * M_PI / 180.0;
    const auto c = static_cast<GLfloat>(std::cos(radians));
    const auto s = static_cast<GLfloat>(std::sin(radians));
    return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, -5, 1};
}

void expectMatrixNear(const Matrix &actual, const Matrix &expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << "element " << i;
    }
}

// Light 0 as GL keeps it: in eye coordinates, which with this camera is world minus 5 in z.
std::array<GLfloat, 4> lightEyePosition() {
    std::array<GLfloat, 4> p{};
    glGetLightfv(GL_LIGHT0, GL_POSITION, p.data());
    return p;
}

class RenderTest : public testing::Test {
  protected:
    void SetUp() override { resetSceneState(); }
    FreshRun fresh;
};

TEST_F(RenderTest, TheCamerasViewMatrixIsTheOneTheFixedFunctionIsPlacedWith) {
    const Camera cameras[] = {
        {{0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
        {{3.0, -2.0, 4.0}, {0.5, 0.25, -1.0}, {0.0, 1.0, 0.0}},
        {{0.0, -6.0, 0.5}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}},
        {{1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}, {0.0, 2.0, 0.1}},
    };
    for (const Camera &c : cameras) {
        SCOPED_TRACE(testing::Message() << c.eye[0] << "," << c.eye[1] << "," << c.eye[2]);
        cameraState().camera = c;
        glLoadIdentity();
        placeCamera();
        Matrix expected{};
        cameraViewMatrix(expected.data());
        expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), expected);
    }
}

TEST_F(RenderTest, ReshapeSetsViewportFixedFrustumAndSelectsModelView) {
    // glFrustum(-1, 1, -1, 1, 1.5, 20), column-major.
    const GLfloat n = 1.5f;
    const GLfloat f = 20.0f;
    const Matrix frustum = {
        n, 0, 0, 0, 0, n, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{500, 500}, Size{800, 400}, Size{300, 0}, Size{1, 1}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        // Leave the other matrix selected and the projection dirty, as a stray caller might.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glScalef(3, 3, 3);
        onReshape(size.width, size.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], size.width);
        EXPECT_EQ(viewport[3], size.height);
        expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX), frustum);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// glFrustum(-side, side, -side, side, n, f), column-major.
Matrix frustumMatrix(double side, double n, double f) {
    const auto s = static_cast<GLfloat>(n / side);
    return {s,
            0,
            0,
            0,
            0,
            s,
            0,
            0,
            0,
            0,
            static_cast<GLfloat>(-(f + n) / (f - n)),
            -1,
            0,
            0,
            static_cast<GLfloat>(-2 * f * n / (f - n)),
            0};
}

TEST_F(RenderTest, TheProjectionKeepsTheFixedFrustumsAngleAndFollowsTheEyesDistance) {
    struct Case {
        Camera camera;
        double side, nearPlane, farPlane;
    };
    const Case cases[] = {
        // The fixed camera: the fixed frustum.
        {{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, 1, 1.5, 20},
        // Wherever it looks, the frustum goes with the eye's distance from the origin.
        {{{0, 0, 5}, {0, 0, 4}, {0, 1, 0}}, 1, 1.5, 20},
        {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, 2, 3, 40},
        {{{30, 0, 40}, {0, 0, 0}, {0, 1, 0}}, 10, 15, 200},
        // Within half a unit of the origin it stops shrinking.
        {{{0, 0.1, 0}, {0, 0, -1}, {0, 1, 0}}, 0.1, 0.15, 2},
        // A field of view of 90 degrees: the sides as far out as the near plane.
        {{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}, 90}, 1.5, 1.5, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera.eye[0] << "," << c.camera.eye[1] << ","
                                        << c.camera.eye[2] << " fov " << c.camera.fov);
        setHomeCamera(c.camera);
        onReshape(500, 500);
        expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX),
                         frustumMatrix(c.side, c.nearPlane, c.farPlane));
    }
}

TEST_F(RenderTest, AMovedCameraLoadsItsProjectionOnceAndLeavesModelViewSelected) {
    onReshape(500, 500);
    dollyCamera(2.0);
    reloadProjectionIfChanged();
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX), frustumMatrix(2, 3, 40));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // Unchanged, it is not loaded again: a matrix put there by hand stays.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    orbitCamera(90.0, 0.0);
    reloadProjectionIfChanged();
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX),
                     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    putCameraBack();
    reloadProjectionIfChanged();
    expectMatrixNear(currentMatrix(GL_PROJECTION_MATRIX), frustumMatrix(1, 1.5, 20));
}

TEST_F(RenderTest, UpTurnsTheModelOntoYBeforeTheSpin) {
    struct Case {
        UpAxis up;
        // Where the model's axis ends up in world coordinates, spin off: on +y.
        float axis[3];
    };
    const Case cases[] = {{UpAxis::y, {0, 1, 0}},          {UpAxis::z, {0, 0, 1}},
                          {UpAxis::negativeZ, {0, 0, -1}}, {UpAxis::x, {1, 0, 0}},
                          {UpAxis::negativeX, {-1, 0, 0}}, {UpAxis::negativeY, {0, -1, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.up));
        scene().modelUp = c.up;
        for (const bool spin : {false, true}) {
            scene().spinModel = spin;
            scene().frameCount = 90.0f;
            drawFrame();
            // The model-view matrix less the camera: the model's turn in world coordinates.
            Matrix m = currentMatrix(GL_MODELVIEW_MATRIX);
            const float worldUp[3] = {m[0] * c.axis[0] + m[4] * c.axis[1] + m[8] * c.axis[2],
                                      m[1] * c.axis[0] + m[5] * c.axis[1] + m[9] * c.axis[2],
                                      m[2] * c.axis[0] + m[6] * c.axis[1] + m[10] * c.axis[2]};
            // The camera turns nothing; the spin turns about y, which the axis now is.
            EXPECT_NEAR(worldUp[0], 0.0f, 1e-5);
            EXPECT_NEAR(worldUp[1], 1.0f, 1e-5);
            EXPECT_NEAR(worldUp[2], 0.0f, 1e-5);
        }
    }
}

TEST_F(RenderTest, TheStoppedClockHoldsTheCounterAndTheSecondsAndAStepMovesBoth) {
    drawFrame();
    drawFrame();
    toggleClockPause();
    const double seconds = clockSeconds();
    for (int i = 0; i < 3; ++i) {
        drawFrame();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(scene().frameCount, 2.0f);
    EXPECT_EQ(clockSeconds(), seconds);
    stepClock();
    drawFrame();
    EXPECT_EQ(scene().frameCount, 3.0f);
    EXPECT_NEAR(clockSeconds() - seconds, 1.0 / 60.0, 1e-12);
    // Running again, from where it stood: the time stood still is not counted.
    toggleClockPause();
    EXPECT_NEAR(clockSeconds() - seconds, 1.0 / 60.0, 0.01);
    stepClock();
    EXPECT_EQ(scene().frameCount, 3.0f) << "a step while it runs does nothing";
    drawFrame();
    EXPECT_EQ(scene().frameCount, 4.0f);
}

// GL state the overlay changes while it draws, as a list of numbers.
std::vector<GLfloat> stateTheOverlayTouches() {
    std::vector<GLfloat> state;
    for (const GLenum capability :
         {GL_LIGHTING, GL_DEPTH_TEST, GL_BLEND, GL_TEXTURE_2D, GL_CULL_FACE}) {
        state.push_back(glIsEnabled(capability) ? 1.0f : 0.0f);
    }
    for (const GLenum query : {GL_CURRENT_PROGRAM, GL_MATRIX_MODE, GL_BLEND_SRC, GL_BLEND_DST,
                               GL_MODELVIEW_STACK_DEPTH, GL_PROJECTION_STACK_DEPTH}) {
        GLint value = 0;
        glGetIntegerv(query, &value);
        state.push_back(static_cast<GLfloat>(value));
    }
    for (const GLenum query : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX}) {
        const Matrix m = currentMatrix(query);
        state.insert(state.end(), m.begin(), m.end());
    }
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    state.insert(state.end(), colour, colour + 4);
    return state;
}

TEST_F(RenderTest, TheOverlayDrawsOverThePictureAndLeavesTheStateAsItFoundIt) {
    ASSERT_EQ(startViewerCapturingStdout(fixturePath("green.vert"), fixturePath("green.frag")), "");
    scene().spinModel = false;
    drawFrame();
    const Image plain = grabTestWindow();
    showMessageOverlay({{OverlayText::heading, "a.frag changed: 1 error"},
                        {OverlayText::error, "a.frag:3:5: error: syntax error"},
                        {OverlayText::source, "\tgl_FragColor = vec4(1.0) }", 27}});
    // With the blending on and another program current, as a frame of the user's could leave.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    drawScene();
    const std::vector<GLfloat> before = stateTheOverlayTouches();
    drawMessageOverlay();
    EXPECT_EQ(stateTheOverlayTouches(), before);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);

    drawFrame();
    const Image shown = grabTestWindow();
    // The border, red; the band's text, light, over the black; the teapot below, as it was.
    EXPECT_TRUE(isReddish(shown.at(0, 250)));
    EXPECT_TRUE(isReddish(shown.at(499, 0)));
    int text = 0;
    for (int y = 2; y < 60; ++y) {
        for (int x = 2; x < 498; ++x) {
            text += shown.at(x, y).r > 150 && shown.at(x, y).g > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(text, 100);
    EXPECT_EQ(shown.at(250, 250).g, plain.at(250, 250).g);
    hideMessageOverlay();
    drawFrame();
    EXPECT_TRUE(samePixels(grabTestWindow(), plain));
}

TEST_F(RenderTest, FramePlacesCameraSpinAndLightFromTheCounter) {
    struct Case {
        float frame;
        bool spin, orbit;
        double expectedSpin;
        GLfloat lightX, lightY;
    };
    const Case cases[] = {{0, true, true, 0, 0, 5},    {90, true, true, 90, 5, 0},
                          {90, false, true, 0, 5, 0},  {90, true, false, 90, 0, 5},
                          {90, false, false, 0, 0, 5}, {180, true, true, 180, 0, -5},
                          {270, false, true, 0, -5, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "frameCount " << c.frame << " spin " << c.spin << " orbit " << c.orbit);
        scene().frameCount = c.frame;
        scene().spinModel = c.spin;
        scene().orbitLight = c.orbit;
        drawFrame();
        expectMatrixNear(currentMatrix(GL_MODELVIEW_MATRIX), expectedModelView(c.expectedSpin));
        const auto light = lightEyePosition();
        EXPECT_NEAR(light[0], c.lightX, 1e-5);
        EXPECT_NEAR(light[1], c.lightY, 1e-5);
        EXPECT_NEAR(light[2], 2.0f - 5.0f, 1e-5);
        EXPECT_FLOAT_EQ(light[3], 1.0f);
        EXPECT_EQ(scene().frameCount, c.frame + 1.0f);
    }
}

// Where the angle's double-precision product and the single-precision sine, cosine and
// light coordinates show: at large counters each other mix of precisions gives other floats.
// The values were worked out by those rules alone: angle = float(counter * pi / 180) in
// double, then float(5 * sinf(angle)) and float(5 * cosf(angle)).
TEST_F(RenderTest, LightPositionAtLargeCountersIsExactlyThatOfTheFloatRules) {
    struct Case {
        float frame;
        GLfloat x, y;
    };
    // All in double, frame 16777216 would give x = 3.47329187; the angle in single precision,
    // frame 10000000 would give x = -4.91298676; the light in double from the float angle,
    // frame 1234567 would give x = 3.99083185.
    const Case cases[] = {{16777216.0f, 3.48144102f, -3.5888114f},
                          {10000000.0f, -4.926898f, 0.851866484f},
                          {1234567.0f, 3.99083161f, -3.01218534f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "frameCount " << static_cast<long>(c.frame));
        scene().frameCount = c.frame;
        drawFrame();
        // The camera only moves z, so GL's eye coordinates keep x and y as they were sent.
        const auto light = lightEyePosition();
        EXPECT_EQ(light[0], c.x);
        EXPECT_EQ(light[1], c.y);
    }
}

TEST_F(RenderTest, EveryFrameSetsTheCurrentColourToWhite) {
    // White is GL's default too, so start from another colour.
    glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
    drawFrame();
    std::array<GLfloat, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colour[i], 1.0f) << "component " << i;
    }
}

TEST_F(RenderTest, CounterGrowsByOneAFrameUntilFloatPrecisionRunsOut) {
    for (int i = 0; i < 3; ++i) {
        drawFrame();
    }
    EXPECT_EQ(scene().frameCount, 3.0f);

    scene().frameCount = 16777215.0f;
    drawFrame();
    EXPECT_EQ(scene().frameCount, 16777216.0f);
    drawFrame();
    EXPECT_EQ(scene().frameCount, 16777216.0f) << "2^24 + 1 is not a float: the counter stops";
}

// What the frame listeners below were called for, in order: a part of the test's run.
struct FrameCalls {
    std::string calls;
};

void record(char call) {
    runPart<FrameCalls>().calls += call;
}

TEST_F(RenderTest, TheFrameListenersRunInTheOrderAddedAndASecondDrawerReplacesTheFirst) {
    addAfterFrame([] { record('F'); });
    addBeforeDraw([] { record('a'); });
    void (*const second)() = [] { record('b'); };
    addBeforeDraw(second);
    addBeforeDraw(second);
    surroundBeforeDraw([] { record('('); }, [] { record(')'); });
    addBeforeScene([] { record('S'); });
    setModelDrawer([] { record('D'); });
    setModelDrawer([] { record('E'); });
    glClearColor(0, 0, 0, 0);
    drawFrame();
    drawFrame();
    EXPECT_EQ(runPart<FrameCalls>().calls, "S(ab)EFS(ab)EF");
    EXPECT_TRUE(isBlack(grabTestWindow().at(250, 250), 0)) << "the teapot drawn with a drawer";

    setModelDrawer(nullptr);
    drawFrame();
    EXPECT_FALSE(isBlack(grabTestWindow().at(250, 250))) << "no teapot without a drawer";
}

TEST_F(RenderTest, TeapotCoversTheCentreAndCornersShowTheClearColour) {
    glClearColor(0, 0, 0, 0);
    drawFrame();
    const Image image = grabTestWindow();
    ASSERT_EQ(image.width, 500);
    ASSERT_EQ(image.height, 500);
    EXPECT_FALSE(isBlack(image.at(250, 250)));
    for (const auto &corner : {std::array<int, 2>{0, 0}, {499, 0}, {0, 499}, {499, 499}}) {
        EXPECT_TRUE(isBlack(image.at(corner[0], corner[1]), 0))
            << "corner " << corner[0] << "," << corner[1];
    }
}

TEST_F(RenderTest, SpinOffShowsTheUnrotatedPoseWhateverTheCounter) {
    // Unlit, the teapot is one flat colour and its silhouette edges are sharp.
    glDisable(GL_LIGHTING);
    struct Case {
        float frame;
        bool spin;
        bool unrotated;
    };
    for (const Case c : {Case{0, true, true}, Case{90, false, true}, Case{1234, false, true},
                         Case{90, true, false}, Case{180, true, false}}) {
        SCOPED_TRACE(testing::Message() << "frameCount " << c.frame << " spin " << c.spin);
        scene().frameCount = c.frame;
        scene().spinModel = c.spin;
        drawFrame();
        EXPECT_EQ(isUnrotatedTeapot(litBox(grabTestWindow())), c.unrotated);
    }
    glEnable(GL_LIGHTING);
}

} // namespace
