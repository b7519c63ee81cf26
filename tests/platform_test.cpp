// The platform a run makes its context with, chosen from its options and its display: EGL for
// frames and --check without a display or with --headless, GLUT's window otherwise, and none
// for a window without a display. Windows has the window alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fresh_run.h"
#include "modes/options.h"
#include "modes/platform.h"
#include "modes/window_display.h"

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
