// The real binary under valgrind's memcheck: a few hundred frames then ESC, a short sequence
// of frames to files, and rebuilds under --watch.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"
#include "png_file.h"

namespace {

// The loss records of memcheck's report that are definitely lost and were allocated by the
// viewer's own code: the first frame below the allocator is in one of our sources.
std::vector<std::string> definitelyLostByOurCode(const std::string &report) {
    static const std::regex ourFrame(
        R"(\((main|keyboard|render|scene_setup|shader_source|options|process_setup|source_file|)"
        R"(compiler_log|program_builder|shader_check|build_messages|shader_watch|file_watch|)"
        R"(standard_output|frame_output|png_writer|)"
        R"(temporary_files|input_report)\.cpp:\d+\))");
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

// valgrind's own options, then the viewer with args. Any memory error fails the run through
// the exit status (99). Leaks are judged from the log: the driver itself loses a few blocks,
// which are not ours to fix.
std::vector<std::string> underMemcheck(const std::string &log,
                                       const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"--tool=memcheck",
                                     "--leak-check=full",
                                     "--show-leak-kinds=definite",
                                     "--errors-for-leak-kinds=none",
                                     "--error-exitcode=99",
                                     "--num-callers=40",
                                     std::string("--suppressions=") + SV_SUPPRESSIONS,
                                     "--log-file=" + log,
                                     SV_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// One llvmpipe rendering thread less to serialise: valgrind runs threads one at a time.
const std::vector<std::string> memcheckEnv = {"LP_NUM_THREADS=0"};

void expectCleanReport(int code, const std::string &report) {
    EXPECT_EQ(code, 0) << "99 means memcheck found errors:\n" << report;
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
    for (const std::string &record : definitelyLostByOurCode(report)) {
        ADD_FAILURE() << "definitely lost by the viewer's code:\n" << record;
    }
}

bool valgrindMissing() {
    return access(SV_VALGRIND, X_OK) != 0;
}

TEST(Memcheck, FewHundredFramesAndEscapeGiveNoErrorsAndNoDefiniteLeaks) {
    if (valgrindMissing()) {
        GTEST_SKIP() << "valgrind is not installed (make deps installs it)";
    }
    const TempDir dir;
    const std::string log = dir.path + "/memcheck.log";
    Viewer viewer(underMemcheck(log, {fixturePath("green.vert"), fixturePath("counter.frag")}),
                  memcheckEnv, "valgrind", SV_VALGRIND);
    ASSERT_TRUE(viewer.waitForWindow(120000)) << readWholeFile(log);
    ASSERT_TRUE(
        viewer.waitForPicture([](const Image &image) { return frameShown(image) >= 300; }, 300000))
        << "frame shown: " << frameShown(viewer.grab());
    viewer.type("Escape");
    const int code = viewer.waitForExitCode(120000);
    expectCleanReport(code, readWholeFile(log));
}

// The encoder threads, the PNG writer and its temporaries, the framebuffer's set-up and
// clean-up.
TEST(Memcheck, AShortSequenceOfFramesToFilesGivesNoErrorsAndNoDefiniteLeaks) {
    if (valgrindMissing()) {
        GTEST_SKIP() << "valgrind is not installed (make deps installs it)";
    }
    const TempDir dir;
    const std::string log = dir.path + "/memcheck.log";
    Viewer viewer(underMemcheck(log, {"--frames", "0:5", "--size", "200x200", "--output",
                                      dir.path + "/%d.png", fixturePath("green.vert"),
                                      fixturePath("counter.frag")}),
                  memcheckEnv, "valgrind", SV_VALGRIND);
    const int code = viewer.waitForExitCode(300000);
    expectCleanReport(code, readWholeFile(log));
    for (int frame = 0; frame <= 5; ++frame) {
        const PngFile png = readPng(dir.path + "/" + std::to_string(frame) + ".png");
        ASSERT_TRUE(png.complete) << frame;
        const Rgb centre = png.image.at(100, 100);
        EXPECT_EQ(centre.g, 255) << frame;
        EXPECT_EQ(256 * centre.r + centre.b, frame);
    }
}

// A broken save and a good one: the failed build's objects and the replaced program are
// deleted, the messages formatted, the new program adopted.
TEST(Memcheck, RebuildsUnderWatchGiveNoErrorsAndNoDefiniteLeaks) {
    if (valgrindMissing()) {
        GTEST_SKIP() << "valgrind is not installed (make deps installs it)";
    }
    const TempDir dir;
    const std::string log = dir.path + "/memcheck.log";
    const std::string vert = dir.path + "/pair.vert";
    const std::string frag = dir.path + "/pair.frag";
    writeFile(vert, readWholeFile(fixturePath("green.vert")));
    writeFile(frag, readWholeFile(fixturePath("counter.frag")));
    Viewer viewer(underMemcheck(log, {"--watch", vert, frag}), memcheckEnv, "valgrind",
                  SV_VALGRIND);
    ASSERT_TRUE(viewer.waitForWindow(120000)) << readWholeFile(log);
    ASSERT_TRUE(
        viewer.waitForPicture([](const Image &image) { return frameShown(image) >= 1; }, 300000))
        << "frame shown: " << frameShown(viewer.grab());
    writeFile(frag, "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0) }\n");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (viewer.standardError().find("the last good program stays") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(viewer.standardError().find("the last good program stays"), std::string::npos)
        << viewer.standardError();
    writeFile(frag, "void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n");
    ASSERT_TRUE(viewer.waitForPicture(
        [](const Image &image) {
            const Rgb c = image.at(250, 250);
            return c.r == 0 && c.g == 0 && c.b == 255;
        },
        300000))
        << viewer.standardError();
    viewer.type("Escape");
    const int code = viewer.waitForExitCode(120000);
    expectCleanReport(code, readWholeFile(log));
}

} // namespace
