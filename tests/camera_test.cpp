// The camera's moves and its option, without a display: the turntable's angles, its poles and
// its level horizon, the dolly's limits, the pan across the view, and --camera read back from
// the line c prints.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fresh_run.h"
#include "modes/options.h"
#include "viewer/camera.h"

namespace {

// Moves the viewer's camera and checks where it ends, then checks the command line's text form of
// a view in both directions. orbitCamera, dollyCamera and panCamera change one shared camera, read
// through cameraState(), and a move starts from where the last one left it, so the order of calls
// matters. The CameraMoves tests begin at fixedCamera and use setHomeCamera or putCameraBack to
// get a known start again. The CameraOptions tests pass words through parse into Options and
// compare the values, or the exact message of a refusal. One test joins both halves by parsing
// what cameraOption printed.
const Camera fixedCamera = {{0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};

double distanceOf(const Camera &view) {
    // The length of the eye's offset from the target; the dolly tests measure its limits with it,
    // and the pitch test checks that a turn leaves it alone.
    const double d[3] = {view.eye[0] - view.target[0], view.eye[1] - view.target[1],
                         view.eye[2] - view.target[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The angle in degrees between the line of sight (eye to target) and the up direction.
double angleFromUp(const Camera &view) {
    // d runs from the target to the eye, so an eye straight above the target gives 0 degrees, a
    // level one 90 and one straight below 180. For fixedCamera d is (0,0,5), its product with
    // (0,1,0) is 0, and the angle is 90.
    const double d[3] = {view.eye[0] - view.target[0], view.eye[1] - view.target[1],
                         view.eye[2] - view.target[2]};
    const double u =
        std::sqrt(view.up[0] * view.up[0] + view.up[1] * view.up[1] + view.up[2] * view.up[2]);
    // Dividing by both lengths lets the up direction have a length other than 1. Neither length
    // may be 0, or the quotient is not a number.
    const double cosine =
        (d[0] * view.up[0] + d[1] * view.up[1] + d[2] * view.up[2]) / (distanceOf(view) * u);
    return std::acos(cosine) * 180.0 / 3.141592653589793;
}

// The tolerance holds for each coordinate by itself, not for the distance between the points. With
// 0.0 the coordinates must be equal, which the tests ask of values that a move must not touch at
// all.
void expectSamePoint(const double a[3], const double b[3], double tolerance = 1e-9) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a[i], b[i], tolerance) << "coordinate " << i;
    }
}

// GoogleTest builds a new fixture for each test, so a new FreshRun is made before each body runs.
// The bodies rely on this to find fixedCamera in the shared state, whatever ran before them.
class CameraMoves : public testing::Test {
  protected:
    FreshRun fresh;
};

TEST_F(CameraMoves, AYawTurnsTheEyeAboutTheUpAxisThroughTheTarget) {
    orbitCamera(90.0, 0.0);
    // Counter-clockwise seen from above: from +z to +x.
    const double expected[3] = {5.0, 0.0, 0.0};
    expectSamePoint(cameraState().camera.eye, expected);
    // The second quarter turn starts from +x, where the first ended, so the eye comes to -z.
    orbitCamera(90.0, 0.0);
    const double behind[3] = {0.0, 0.0, -5.0};
    expectSamePoint(cameraState().camera.eye, behind);
    // The target and the up direction stay: no roll.
    expectSamePoint(cameraState().camera.target, fixedCamera.target, 0.0);
    // A tolerance of 0.0 also catches an up direction that was recomputed and came back almost the
    // same.
    expectSamePoint(cameraState().camera.up, fixedCamera.up, 0.0);
}

TEST_F(CameraMoves, APitchRaisesTheEyeAndStopsADegreeShortOfEitherPole) {
    orbitCamera(0.0, 30.0);
    // The fixed camera is level, 90 degrees from up, so a pitch of 30 leaves 60.
    EXPECT_NEAR(angleFromUp(cameraState().camera), 60.0, 1e-9);
    EXPECT_NEAR(distanceOf(cameraState().camera), 5.0, 1e-12);
    orbitCamera(0.0, 500.0);
    // 60 - 500 would pass over the pole; the pitch stops at 1 degree instead.
    EXPECT_NEAR(angleFromUp(cameraState().camera), 1.0, 1e-9);
    // From there a yaw still turns it: the eye has a direction across the up axis left.
    orbitCamera(45.0, 0.0);
    EXPECT_NEAR(angleFromUp(cameraState().camera), 1.0, 1e-9);
    orbitCamera(0.0, -500.0);
    // 1 + 500 would pass the lower pole, so the turn stops at 179. The excess is not kept: the
    // next pitch counts from 179, and 179 - 89 gives the level 90.
    EXPECT_NEAR(angleFromUp(cameraState().camera), 179.0, 1e-9);
    orbitCamera(0.0, 89.0);
    EXPECT_NEAR(angleFromUp(cameraState().camera), 90.0, 1e-9);
    // Level again, and turned by the 45 degrees: the eye at 45 degrees between +z and +x.
    EXPECT_NEAR(cameraState().camera.eye[0], cameraState().camera.eye[2], 1e-9);
    EXPECT_NEAR(cameraState().camera.eye[1], 0.0, 1e-9);
}

TEST_F(CameraMoves, MovesAddUpAsOneMoveOfTheirSum) {
    // The two functions must lead to the same camera. Lambdas without captures convert to these
    // plain function pointers, so a row cannot use local variables of the test.
    struct Case {
        const char *what;
        void (*twice)();
        void (*once)();
    };
    // Turns and pans add up, 20 + 35 = 55 and 10 - 25 = -15 degrees, while dolly factors multiply:
    // 1.5 * 0.4 = 0.6. The steps stay clear of the poles and the distance limits, since a move cut
    // short there would no longer match the single one.
    const Case cases[] = {
        {"orbit",
         [] {
             orbitCamera(20.0, 10.0);
             orbitCamera(35.0, -25.0);
         },
         [] { orbitCamera(55.0, -15.0); }},
        {"dolly",
         [] {
             dollyCamera(1.5);
             dollyCamera(0.4);
         },
         [] { dollyCamera(0.6); }},
        {"pan",
         [] {
             panCamera(0.1, -0.2);
             panCamera(0.05, 0.3);
         },
         [] { panCamera(0.15, 0.1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // From a camera that is not the fixed one, and not about the origin.
        const Camera start = {{1.0, 2.0, 4.0}, {0.5, -0.5, 0.0}, {0.0, 1.0, 0.0}};
        // This must set the current camera as well as the home one, because the row before has
        // left the camera somewhere else.
        setHomeCamera(start);
        c.twice();
        // A copy, since the moves that follow change the shared state.
        const Camera twice = cameraState().camera;
        // Returns to start, so that the single move begins where the pair began.
        putCameraBack();
        c.once();
        expectSamePoint(cameraState().camera.eye, twice.eye);
        expectSamePoint(cameraState().camera.target, twice.target);
        expectSamePoint(cameraState().camera.up, twice.up, 0.0);
    }
}

TEST_F(CameraMoves, TheDollyKeepsTheLineOfSightWithinItsLimits) {
    dollyCamera(0.5);
    const double half[3] = {0.0, 0.0, 2.5};
    expectSamePoint(cameraState().camera.eye, half);
    // 2.5 * 1e-9 lies far below the nearest distance allowed here, so the eye stops at 0.05, still
    // on its line of sight.
    dollyCamera(1e-9);
    EXPECT_NEAR(distanceOf(cameraState().camera), 0.05, 1e-12);
    // 0.05 * 1e12 is cut to 5000. The tolerance is wider than before because the number is larger.
    dollyCamera(1e12);
    EXPECT_NEAR(distanceOf(cameraState().camera), 5000.0, 1e-6);
    // Nothing that is no factor moves it.
    dollyCamera(0.0);
    dollyCamera(-2.0);
    dollyCamera(std::nan(""));
    // Still at the far limit: a factor of 0 that was applied would have pulled the eye in, and a
    // distance that is not a number fails EXPECT_NEAR.
    EXPECT_NEAR(distanceOf(cameraState().camera), 5000.0, 1e-6);
    putCameraBack();
    // Equal without tolerance: going back restores the stored camera and does not undo the moves
    // by arithmetic.
    expectSamePoint(cameraState().camera.eye, fixedCamera.eye, 0.0);
}

TEST_F(CameraMoves, APanMovesEyeAndTargetTogetherAcrossTheView) {
    // A pointer's move across the whole width moves the view by the frustum's width at the
    // target: 2 / 1.5 of the distance for the fixed frustum.
    panCamera(0.25, 0.0);
    // A quarter of the width at distance 5 is 0.25 * 5 * 2 / 1.5, about 1.667. It is negative
    // because the scene follows the pointer to the right, so the camera goes left.
    const double eye[3] = {-0.25 * 5.0 * 2.0 / 1.5, 0.0, 5.0};
    const double target[3] = {-0.25 * 5.0 * 2.0 / 1.5, 0.0, 0.0};
    expectSamePoint(cameraState().camera.eye, eye);
    expectSamePoint(cameraState().camera.target, target);
    putCameraBack();
    // Down the window: the scene goes down, so the camera goes up.
    panCamera(0.0, 0.5);
    // Half the window's height gives 0.5 * 5 * 2 / 1.5, about 3.333. The target rises by the same
    // amount, so the line of sight keeps its direction.
    EXPECT_NEAR(cameraState().camera.eye[1], 0.5 * 5.0 * 2.0 / 1.5, 1e-9);
    EXPECT_NEAR(cameraState().camera.target[1], cameraState().camera.eye[1], 1e-12);
}

// Runs the parser on words, argv[0] added.
bool parse(std::vector<std::string> words, Options &options, std::string &problem) {
    // The insertion comes before the pointers are taken, since it can move the strings. words is
    // the function's own copy, so the caller's list stays as it was.
    words.insert(words.begin(), "shader-viewer");
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    // The closing null pointer that main's argv has too; words.size() does not count it.
    argv.push_back(nullptr);
    return parseOptions(static_cast<int>(words.size()), argv.data(), options, problem,
                        [](const char *) { return false; });
}

TEST_F(CameraMoves, TheLineCPrintsReadsBackAsTheSameCamera) {
    // Uneven moves from here give coordinates with many digits, which a shortened print would not
    // bring back.
    setHomeCamera({{1.0, 2.0, 4.0}, {0.5, -0.5, 0.0}, {0.0, 1.0, 0.0}, 42.5});
    orbitCamera(33.3, 12.7);
    panCamera(0.013, -0.07);
    dollyCamera(0.77);
    const std::string line = cameraOption(cameraState().camera);
    Options options;
    std::string problem;
    // The printed line is one string, but a shell would pass two words: characters 0 to 7 are
    // "--camera", character 8 is the space, and the value starts at 9.
    ASSERT_TRUE(parse({line.substr(0, 8), line.substr(9), "a", "b"}, options, problem))
        << problem << " in " << line;
    ASSERT_TRUE(options.cameraGiven);
    // Bit for bit: the printed view renders exactly the window's.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(options.camera.eye[i], cameraState().camera.eye[i]);
        EXPECT_EQ(options.camera.target[i], cameraState().camera.target[i]);
        EXPECT_EQ(options.camera.up[i], cameraState().camera.up[i]);
    }
    EXPECT_EQ(options.camera.fov, 42.5);
    // The fixed camera in its shortest form, no field of view.
    EXPECT_EQ(cameraOption(fixedCamera), "--camera 0,0,5:0,0,0:0,1,0");
    // A turn's rounding noise, and -0, print as 0.
    setHomeCamera(fixedCamera);
    // A turn out and back leaves remainders near 1e-16 where the coordinates should be 0; printed
    // as they are, they would spoil the short form.
    orbitCamera(90.0, 0.0);
    orbitCamera(-90.0, 0.0);
    EXPECT_EQ(cameraOption(cameraState().camera), "--camera 0,0,5:0,0,0:0,1,0");
}

TEST(CameraOptions, ValuesAreReadAsGiven) {
    struct Case {
        std::vector<std::string> words;
        Camera camera;
        UpAxis up;
        bool orbit;
    };
    // A row without --camera expects fixedCamera, and one without UP or FOV expects 0,1,0 and
    // Camera's own default. -1e1 is read as -10 although it begins with a dash, and the up
    // direction 0,2,0 keeps its length. --up sets modelUp alone, so the camera's up direction
    // stays 0,1,0 with --up z.
    const Case cases[] = {
        {{}, fixedCamera, UpAxis::y, false},
        {{"--camera", "3,2,4:0,0.5,0"}, {{3, 2, 4}, {0, 0.5, 0}, {0, 1, 0}}, UpAxis::y, false},
        {{"--camera=0,-5,0:0,0,0:0,0,1"}, {{0, -5, 0}, {0, 0, 0}, {0, 0, 1}}, UpAxis::y, false},
        {{"--camera", "-1e1,0,0:0,0,0:0,2,0:30"},
         {{-10, 0, 0}, {0, 0, 0}, {0, 2, 0}, 30},
         UpAxis::y,
         false},
        {{"--up", "z"}, fixedCamera, UpAxis::z, false},
        {{"--up", "+z"}, fixedCamera, UpAxis::z, false},
        {{"--up", "-z"}, fixedCamera, UpAxis::negativeZ, false},
        {{"--up", "x"}, fixedCamera, UpAxis::x, false},
        {{"--up", "-x"}, fixedCamera, UpAxis::negativeX, false},
        {{"--up", "-y"}, fixedCamera, UpAxis::negativeY, false},
        {{"--up", "y"}, fixedCamera, UpAxis::y, false},
        {{"--orbit", "--watch"}, fixedCamera, UpAxis::y, true},
        // For the files too.
        {{"--camera", "0,0,9:0,0,0", "--up", "z", "--frame", "0", "--output", "f.png"},
         {{0, 0, 9}, {0, 0, 0}, {0, 1, 0}},
         UpAxis::z,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::vector<std::string> words = c.words;
        // The two shader files go last, so the first row is a plain command line without options.
        words.insert(words.end(), {"a.vert", "b.frag"});
        Options options;
        std::string problem;
        ASSERT_TRUE(parse(words, options, problem)) << problem;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(options.camera.eye[i], c.camera.eye[i]);
            EXPECT_EQ(options.camera.target[i], c.camera.target[i]);
            EXPECT_EQ(options.camera.up[i], c.camera.up[i]);
        }
        EXPECT_EQ(options.camera.fov, c.camera.fov);
        EXPECT_EQ(options.scene.modelUp, c.up);
        EXPECT_EQ(options.orbit, c.orbit);
    }
}

TEST(CameraOptions, BadValuesSayWhatIsWrong) {
    // The ending shared by the messages for values that cannot be read as points at all.
    const std::string shape = " (EYE:TARGET[:UP[:FOV]], each point x,y,z, such as 3,2,4:0,0,0)";
    struct Case {
        std::vector<std::string> words;
        std::string problem;
    };
    // Values of the wrong shape get the message with shape; readable ones that make no view get a
    // reason of their own. A field of view of -30 and one of 200 are refused in different words,
    // and an up direction of 0,0,0 is told apart from one along the line of sight.
    const Case cases[] = {
        {{"--camera", ""}, "bad value for --camera: ''" + shape},
        {{"--camera", "0,0,5"}, "bad value for --camera: '0,0,5'" + shape},
        {{"--camera", "0,0:0,0,0"}, "bad value for --camera: '0,0:0,0,0'" + shape},
        {{"--camera", "0,0,5,1:0,0,0"}, "bad value for --camera: '0,0,5,1:0,0,0'" + shape},
        {{"--camera", "0,0,x:0,0,0"}, "bad value for --camera: '0,0,x:0,0,0'" + shape},
        {{"--camera", "0,0, 5:0,0,0"}, "bad value for --camera: '0,0, 5:0,0,0'" + shape},
        {{"--camera", "0,0,inf:0,0,0"}, "bad value for --camera: '0,0,inf:0,0,0'" + shape},
        {{"--camera", "0,0,nan:0,0,0"}, "bad value for --camera: '0,0,nan:0,0,0'" + shape},
        {{"--camera", "0,0,5:0,0,0:0,1,0:30:1"},
         "bad value for --camera: '0,0,5:0,0,0:0,1,0:30:1'" + shape},
        {{"--camera", "0,0,5:0,0,0:0,1,0:-30"},
         "bad value for --camera: '0,0,5:0,0,0:0,1,0:-30' (the field of view is degrees above 0 "
         "and below 180)"},
        {{"--camera", "0,0,5:0,0,0:0,1,0:200"},
         "bad value for --camera: '0,0,5:0,0,0:0,1,0:200': the field of view must be above 0 and "
         "below 180 degrees"},
        {{"--camera", "2,2,2:2,2,2"},
         "bad value for --camera: '2,2,2:2,2,2': the eye is at the target"},
        {{"--camera", "0,0,5:0,0,0:0,0,-3"},
         "bad value for --camera: '0,0,5:0,0,0:0,0,-3': the up direction is along the line from "
         "the eye to the target"},
        {{"--camera", "0,0,5:0,0,0:0,0,0"},
         "bad value for --camera: '0,0,5:0,0,0:0,0,0': the up direction is 0,0,0"},
        {{"--camera", "0,0,5:0,0,0", "--camera", "0,0,6:0,0,0"}, "--camera is given twice"},
        {{"--up", "Z"}, "bad value for --up: 'Z' (x, y, z, -x, -y or -z)"},
        {{"--up", "xy"}, "bad value for --up: 'xy' (x, y, z, -x, -y or -z)"},
        {{"--orbit=yes"}, "--orbit takes no value"},
        {{"--orbit", "--frame", "3", "--output", "f.png"},
         "--orbit goes with the window, not with --frame"},
        {{"--orbit", "--check"}, "--orbit goes with the window, not with --check"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::vector<std::string> words = c.words;
        // With the files present, the row's own words are the one thing left to refuse.
        words.insert(words.end(), {"a.vert", "b.frag"});
        Options options;
        std::string problem;
        EXPECT_FALSE(parse(words, options, problem));
        // The whole message is compared, so a change to its wording must be made here too.
        EXPECT_EQ(problem, c.problem);
    }
}

} // namespace
