// Starting on an X server of the test's own, started as a user or a CI job starts one: without
// -noreset, so that it resets whenever its last client leaves and refuses connections while
// it does. Every start of the viewer must find the display it was given.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "own_x_server.h"
#include "process.h"
#include "test_paths.h"

namespace {

TEST(DisplayStart, EveryStartOnAServerThatResetsFindsTheDisplay) {
    OwnXServer server({"-screen", "0", "64x64x24", "-nolisten", "tcp"});
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start: " << server.output();
    // --check in a window, the smallest run that opens the display.
    const std::vector<std::string> argv = {SV_BINARY, "--check", fixturePath("green.vert"),
                                           fixturePath("green.frag")};
    const std::vector<std::string> env = {"DISPLAY=" + server.name(), "XAUTHORITY",
                                          "LIBGL_ALWAYS_SOFTWARE=1"};
    int failed = 0;
    for (int start = 0; start < 200 && failed < 3; ++start) {
        // The server's reset after the last run's exit is long over by the next start: a
        // refusal can only come from the start itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ChildProcess child = spawnProcess(SV_BINARY, argv, env);
        const int status = waitForExit(child, 60000);
        if (status == -1) {
            killProcess(child);
        }
        const std::string err = readWholeFile(child.stderrPath);
        removeTree(child.dir);
        const bool succeeded = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        EXPECT_TRUE(succeeded) << "start " << start << ": wait status " << status
                               << ", standard error:\n"
                               << err;
        failed += succeeded ? 0 : 1;
    }
    EXPECT_TRUE(server.running()) << server.output();
}

} // namespace
