// The real binary under valgrind's memcheck for a few hundred frames, then ESC.
#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_viewer.h"

namespace {

// The loss records of memcheck's report that are definitely lost and were allocated by the
// viewer's own code: the first frame below the allocator is in one of our sources.
std::vector<std::string> definitelyLostByOurCode(const std::string &report) {
    static const std::regex ourFrame(
        R"(\((main|keyboard|render|scene_setup|shader_source)\.cpp:\d+\))");
    static const std::regex allocator(
        R"(: (malloc|calloc|realloc|memalign|posix_memalign|operator new|operator new\[\]))");
    std::vector<std::string> ours;
    std::istringstream lines(report);
    std::string line;
    std::string record;
    bool inDefinite = false;
    bool decided = false;
    while (std::getline(lines, line)) {
        if (line.find("are definitely lost in loss record") != std::string::npos) {
            record = line + "\n";
            inDefinite = true;
            decided = false;
            continue;
        }
        if (!inDefinite) {
            continue;
        }
        if (line.find(" at 0x") == std::string::npos && line.find(" by 0x") == std::string::npos) {
            inDefinite = false;
            continue;
        }
        record += line + "\n";
        if (!decided && !std::regex_search(line, allocator)) {
            decided = true;
            if (std::regex_search(line, ourFrame)) {
                ours.push_back(record);
            }
        }
    }
    return ours;
}

// counter.frag paints the frame counter: time = 256 * red + blue, with green full.
int frameShown(const Image &image) {
    const Rgb c = image.at(250, 250);
    return c.g == 255 ? 256 * c.r + c.b : -1;
}

TEST(Memcheck, FewHundredFramesAndEscapeGiveNoErrorsAndNoDefiniteLeaks) {
    if (access(SV_VALGRIND, X_OK) != 0) {
        GTEST_SKIP() << "valgrind is not installed (make deps installs it)";
    }
    const TempDir dir;
    const std::string log = dir.path + "/memcheck.log";
    // One llvmpipe rendering thread less to serialise: valgrind runs threads one at a time.
    // Any memory error fails the run through the exit status. Leaks are judged below: the
    // driver itself loses a few blocks, which are not ours to fix.
    Viewer viewer({"--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite",
                   "--errors-for-leak-kinds=none", "--error-exitcode=99", "--num-callers=40",
                   std::string("--suppressions=") + SV_SUPPRESSIONS, "--log-file=" + log, SV_BINARY,
                   fixturePath("green.vert"), fixturePath("counter.frag")},
                  {"LP_NUM_THREADS=0"}, "valgrind", SV_VALGRIND);
    ASSERT_TRUE(viewer.waitForWindow(120000)) << readWholeFile(log);
    ASSERT_TRUE(
        viewer.waitForPicture([](const Image &image) { return frameShown(image) >= 300; }, 300000))
        << "frame shown: " << frameShown(viewer.grab());
    viewer.type("Escape");
    const int code = viewer.waitForExitCode(120000);
    const std::string report = readWholeFile(log);
    EXPECT_EQ(code, 0) << "99 means memcheck found errors:\n" << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    for (const std::string &record : definitelyLostByOurCode(report)) {
        ADD_FAILURE() << "definitely lost by the viewer's code:\n" << record;
    }
}

} // namespace
