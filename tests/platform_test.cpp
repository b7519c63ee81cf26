// The platform a run makes its context with, chosen from its options and its display: EGL for
// frames and --check without a display or with --headless, GLUT's window otherwise, and none
// for a window without a display. Windows has the window alone. And the window's events, which
// the viewer reaches through the run's table of them: a fake window shows that the keys, the
// pointer and --watch's timer come through it, each listener once, each timer in its own run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/run.h"
#include "fake_window.h"
#include "fresh_run.h"
#include "modes/egl_platform.h"
#include "modes/glut_platform.h"
#include "modes/options.h"
#include "modes/platform.h"
#include "modes/shader_watch.h"
#include "modes/window_display.h"
#include "program/passes.h"
#include "viewer/keyboard.h"
#include "viewer/pointer.h"
#include "viewer/scene_state.h"
#include "viewer/window_events.h"

#ifndef _WIN32

namespace {

// A display no server answers: "DISPLAY" names it, and opening it fails at once.
constexpr const char *noServer = ":65000";

struct ChoiceCase {
    const char *name;
    std::vector<std::string> words;
    // What DISPLAY holds: nullptr for unset, "" for the test's own display.
    const char *display;
    // The platform's name, nullptr for none.
    const char *platform;
    // What createContext is told.
    const char *why;
};

class PlatformChoice : public ::testing::TestWithParam<ChoiceCase> {
  protected:
    void SetUp() override {
        const char *given = std::getenv("DISPLAY");
        hadDisplay = given != nullptr;
        ownDisplay = hadDisplay ? given : "";
    }
    void TearDown() override {
        closeDisplayProbe();
        if (hadDisplay) {
            setenv("DISPLAY", ownDisplay.c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }
    bool hadDisplay = false;
    std::string ownDisplay;
    FreshRun fresh;
};

TEST_P(PlatformChoice, FollowsTheOptionsAndTheDisplay) {
    const ChoiceCase &c = GetParam();
    if (c.display == nullptr) {
        unsetenv("DISPLAY");
    } else if (*c.display != '\0') {
        setenv("DISPLAY", c.display, 1);
    } else if (!hadDisplay) {
        GTEST_SKIP() << "no display to open";
    }
    std::vector<std::string> storage = {"shader-viewer"};
    storage.insert(storage.end(), c.words.begin(), c.words.end());
    std::vector<char *> argv;
    argv.reserve(storage.size() + 1);
    for (std::string &word : storage) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Options options;
    std::string problem;
    ASSERT_TRUE(parseOptions(static_cast<int>(storage.size()), argv.data(), options, problem))
        << problem;
    std::string why = "left over";
    const Platform *platform = choosePlatform(options, why);
    if (c.platform == nullptr) {
        EXPECT_EQ(platform, nullptr);
        return;
    }
    ASSERT_NE(platform, nullptr);
    EXPECT_STREQ(platform->name, c.platform);
    EXPECT_EQ(why, c.why);
    // Only the window has events to run.
    EXPECT_EQ(platform->runEventLoop != nullptr, std::string(c.platform) == "GLUT's window");
}

const std::vector<std::string> pair = {"a.vert", "a.frag"};

std::vector<std::string> with(std::vector<std::string> words) {
    words.insert(words.end(), pair.begin(), pair.end());
    return words;
}

const char *const egl = "EGL without a display";
const char *const window = "GLUT's window";

INSTANTIATE_TEST_SUITE_P(
    Runs, PlatformChoice,
    ::testing::Values(ChoiceCase{"WindowWithoutDisplaySet", pair, nullptr, nullptr, ""},
                      ChoiceCase{"WindowOnADisplayNoServerAnswers", pair, noServer, nullptr, ""},
                      ChoiceCase{"WindowOnTheDisplay", pair, "", window, ""},
                      ChoiceCase{"FramesWithoutDisplaySet",
                                 with({"--frame", "0", "--output", "f.png"}), nullptr, egl,
                                 "no X display: DISPLAY is not set"},
                      ChoiceCase{"CheckOnADisplayNoServerAnswers", with({"--check"}), noServer, egl,
                                 "no X display: cannot open ':65000'"},
                      ChoiceCase{"FramesOnTheDisplay", with({"--frame", "0", "--output", "f.png"}),
                                 "", window, ""},
                      ChoiceCase{"FramesOnTheDisplayWithHeadless",
                                 with({"--headless", "--frame", "0", "--output", "f.png"}), "", egl,
                                 "--headless"}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

} // namespace

#endif

namespace {

using Lines = std::vector<std::string>;

// What the listeners below heard, in order.
struct Heard {
    Lines events;
};

void hear(const std::string &event) {
    runPart<Heard>().events.push_back(event);
}

const Lines &heard() {
    return runPart<Heard>().events;
}

void keyDown(int key, bool special) {
    hear(std::string(special ? "special " : "") + "down " + std::to_string(key));
}

void keyUp(int key, bool special) {
    hear(std::string(special ? "special " : "") + "up " + std::to_string(key));
}

void otherKeyDown(int key, bool /*special*/) {
    hear("other down " + std::to_string(key));
}

void pressed(int button, int state, int x, int y) {
    hear("button " + std::to_string(button) + " " + std::to_string(state) + " at " +
         std::to_string(x) + "," + std::to_string(y));
}

void dragged(int x, int y) {
    hear("drag " + std::to_string(x) + "," + std::to_string(y));
}

void moved(int x, int y) {
    hear("move " + std::to_string(x) + "," + std::to_string(y));
}

void timerFired(int value) {
    hear("timer " + std::to_string(value));
}

class WindowEventsTest : public ::testing::Test {
  protected:
    void SetUp() override { useWindowEvents(fakeWindowEvents()); }
    FreshRun fresh;
};

TEST(WindowEvents, EachPlatformHasItsTableAndARunWithoutOneHasNoWindowsEvents) {
    FreshRun fresh;
    EXPECT_EQ(&windowEvents(), &noWindowEvents());
    EXPECT_EQ(eglPlatform().events, &noWindowEvents());
    ASSERT_NE(glutPlatform().events, nullptr);
    EXPECT_NE(glutPlatform().events, &noWindowEvents());
    useWindowEvents(*glutPlatform().events);
    EXPECT_EQ(&windowEvents(), glutPlatform().events);
}

TEST_F(WindowEventsTest, TheKeysComeThroughTheRunsWindowAndEachListenerHearsEachKeyOnce) {
    KeyListener listener;
    listener.down = keyDown;
    listener.up = keyUp;
    listenToKeys(listener);
    listenToKeys(listener);
    // Another listener with the same key-down function is another listener.
    KeyListener other;
    other.down = otherKeyDown;
    listenToKeys(other);
    listenToKeys(other);
    EXPECT_EQ(fakeWindow().asked, (Lines{"key up", "special down", "special up", "no repeat"}));
    ASSERT_NE(fakeWindow().keyUp, nullptr);
    ASSERT_NE(fakeWindow().specialDown, nullptr);
    ASSERT_NE(fakeWindow().specialUp, nullptr);
    // The key-down callback start-up registers, then what listenToKeys registered.
    onKey('a', 0, 0);
    fakeWindow().keyUp('a', 0, 0);
    fakeWindow().specialDown(100, 0, 0);
    fakeWindow().specialUp(100, 0, 0);
    EXPECT_EQ(heard(), (Lines{"down 97", "other down 97", "up 97", "special down 100",
                              "other down 100", "special up 100"}));
}

TEST_F(WindowEventsTest, ThePointerComesThroughTheRunsWindowAndEachListenerHearsEachEventOnce) {
    PointerListener listener;
    listener.button = pressed;
    listener.drag = dragged;
    listenToPointer(listener);
    listenToPointer(listener);
    EXPECT_EQ(fakeWindow().asked, (Lines{"button", "drag"}));
    PointerListener mover;
    mover.move = moved;
    listenToPointer(mover);
    listenToPointer(mover);
    EXPECT_EQ(fakeWindow().asked, (Lines{"button", "drag", "move"}));
    ASSERT_NE(fakeWindow().button, nullptr);
    ASSERT_NE(fakeWindow().drag, nullptr);
    ASSERT_NE(fakeWindow().move, nullptr);
    fakeWindow().button(0, 1, 3, 4);
    fakeWindow().drag(5, 6);
    fakeWindow().move(7, 8);
    EXPECT_EQ(heard(), (Lines{"button 0 1 at 3,4", "drag 5,6", "move 7,8"}));
}

TEST_F(WindowEventsTest, ATimerFiresIntoTheRunThatSetItAndNoOther) {
    FakeWindow::Timer earlier{};
    {
        FreshRun earlierRun;
        useWindowEvents(fakeWindowEvents());
        addTimer(20, timerFired, 1);
        ASSERT_EQ(fakeWindow().timers.size(), 1u);
        earlier = fakeWindow().timers[0];
    }
    addTimer(30, timerFired, 2);
    ASSERT_EQ(fakeWindow().timers.size(), 1u);
    const FakeWindow::Timer mine = fakeWindow().timers[0];
    EXPECT_EQ(earlier.milliseconds, 20u);
    EXPECT_EQ(mine.milliseconds, 30u);
    // The earlier run's timer, which the window system still holds, fires into this run.
    earlier.fire(earlier.ticket);
    EXPECT_TRUE(heard().empty());
    mine.fire(mine.ticket);
    EXPECT_EQ(heard(), (Lines{"timer 2"}));
    // And this run's timer, fired into a later run, is not heard there.
    addTimer(40, timerFired, 3);
    const FakeWindow::Timer last = fakeWindow().timers.back();
    {
        FreshRun later;
        last.fire(last.ticket);
        EXPECT_TRUE(heard().empty());
    }
}

TEST_F(WindowEventsTest, WatchsPollingComesThroughTheRunsWindowAndEndsWithItsRun) {
    scene().glslAvailable = true;
    startWatching(RunPasses{});
    ASSERT_EQ(fakeWindow().timers.size(), 1u);
    EXPECT_EQ(fakeWindow().timers[0].milliseconds, 50u);
    // Each poll sets the next.
    const FakeWindow::Timer first = fakeWindow().timers[0];
    first.fire(first.ticket);
    ASSERT_EQ(fakeWindow().timers.size(), 2u);
    EXPECT_EQ(fakeWindow().timers[1].milliseconds, 50u);
    // A poll left over from this run polls nothing in a later one, which watches too.
    const FakeWindow::Timer next = fakeWindow().timers[1];
    FreshRun later;
    useWindowEvents(fakeWindowEvents());
    scene().glslAvailable = true;
    startWatching(RunPasses{});
    ASSERT_EQ(fakeWindow().timers.size(), 1u);
    next.fire(next.ticket);
    EXPECT_EQ(fakeWindow().timers.size(), 1u);
}

} // namespace
