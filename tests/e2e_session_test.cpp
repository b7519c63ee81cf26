// A whole session on the real binary, with keys typed into its window as a user would.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e_viewer.h"
#include "teapot_pose.h"

namespace {

bool centreIsGreen(const Image &image) {
    return isGreenish(image.at(250, 250));
}
bool centreIsRed(const Image &image) {
    return isReddish(image.at(250, 250));
}

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Two pictures a little apart are the same: nothing moves.
bool isStill(const Viewer &viewer) {
    const Image first = viewer.grab();
    pause(150);
    return !first.empty() && samePixels(first, viewer.grab());
}

TEST(Session, KeysSwitchThePipelineAndStopTheAnimation) {
    // The green fixture paints a colour the red fixed-function teapot never shows.
    Viewer viewer({fixturePath("green.vert"), fixturePath("green.frag")});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsGreen));

    viewer.type("f");
    EXPECT_TRUE(viewer.waitForPicture(centreIsRed)) << "f: the fixed-function pipeline";
    viewer.type("s");
    EXPECT_TRUE(viewer.waitForPicture(centreIsGreen)) << "s: the shader program again";
    viewer.type("f", true);
    pause(300);
    EXPECT_TRUE(centreIsGreen(viewer.grab())) << "upper-case F changes nothing";

    // o: the unrotated pose, held still while frames go on; twice, from different angles.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        viewer.type("o");
        EXPECT_TRUE(viewer.waitForPicture(
            [](const Image &image) { return isUnrotatedTeapot(litBox(image)); }));
        EXPECT_TRUE(isStill(viewer));
        viewer.type("o");
        EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
            return !isUnrotatedTeapot(litBox(image), 10);
        })) << "o again: the spin resumes";
        pause(200);
    }

    // l: with the spin stopped, the lit fixed-function teapot is still only while the
    // light stands still too.
    viewer.type("f");
    viewer.type("o");
    ASSERT_TRUE(viewer.waitForPicture(centreIsRed));
    EXPECT_FALSE(isStill(viewer)) << "the orbiting light changes the shading";
    viewer.type("l");
    pause(100);
    EXPECT_TRUE(isStill(viewer)) << "l: the light stops";
    viewer.type("l");
    pause(100);
    EXPECT_FALSE(isStill(viewer)) << "l again: the light moves on";

    // A bound for a hang, not a speed check: a loaded CI machine or wine may be slow.
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0) << "ESC ends the viewer";
    EXPECT_EQ(viewer.standardOutput(), "");
    EXPECT_EQ(viewer.standardError(), "");
}

} // namespace
