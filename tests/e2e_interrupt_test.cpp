// A sequence of frames ended by a signal: the finished files stay, whole, the temporaries go,
// and the viewer ends by the signal it was sent.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

bool isTemporary(const std::string &name) {
    return name.find(".png.tmp-") != std::string::npos;
}

// The ending signals at their default action, whatever the test runner's were.
void defaultEndingSignals() {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}

TEST(InterruptedFrames, EachEndingSignalRemovesTheTemporariesAndEndsTheRunByItself) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "a POSIX signal to wine's process is not a Windows console event";
    }
    struct Case {
        const char *name;
        int signal;
    };
    const Case cases[] = {{"Ctrl-C", SIGINT}, {"kill", SIGTERM}, {"a hang-up", SIGHUP}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Large pictures take long enough to encode that temporaries are there to be seen.
        Viewer viewer({"--frames", "0:100000", "--size", "1000x1000", "--output",
                       dir.path + "/%06d.png", examplePath("phong.vert"),
                       examplePath("phong.frag")},
                      {}, viewerArgv0(), SV_BINARY, defaultEndingSignals);
        // The signal is sent once files are finished and a temporary is being written.
        bool temporarySeen = false;
        size_t finished = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(temporarySeen && finished >= 3) && std::chrono::steady_clock::now() < deadline) {
            temporarySeen = false;
            finished = 0;
            for (const std::string &name : filesIn(dir.path)) {
                temporarySeen = temporarySeen || isTemporary(name);
                finished += isTemporary(name) ? 0 : 1;
            }
        }
        ASSERT_TRUE(temporarySeen && finished >= 3)
            << "no file written: " << viewer.standardError();
        kill(viewer.child.pid, c.signal);
        const int status = viewer.waitForExit(20000);
        ASSERT_NE(status, -1) << "still running";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << "wait status " << status;
        EXPECT_EQ(viewer.standardError(), "");
        size_t whole = 0;
        for (const std::string &name : filesIn(dir.path)) {
            EXPECT_FALSE(isTemporary(name)) << "temporary left: " << name;
            if (!isTemporary(name)) {
                EXPECT_TRUE(readPng(dir.path + "/" + name).complete) << name;
                ++whole;
            }
        }
        EXPECT_GE(whole, finished);
    }
}

} // namespace
