// The benchmark's figures for frames anywhere: whole runs of the viewer writing one turn of
// frames to PNG files without a display (EGL) against the same run under X, and to an mp4
// file against PNG files, with the peak memory of each run.
#include "anywhere_bench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_util.h"
#include "process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int frames = 360;
constexpr int rounds = 5;
// How long a run may take before it is ended: far beyond a turn's frames, only a bound on a hang.
constexpr int runLimitMs = 600000;

// The high-water mark of a running process's resident size, in KiB; 0 once it is gone.
long highWaterKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// The processes a process has started (ffmpeg, for a video), from its main thread's list.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::ifstream list("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/children");
    std::vector<pid_t> children;
    long child = 0;
    while (list >> child) {
        children.push_back(static_cast<pid_t>(child));
    }
    return children;
}

struct Run {
    double seconds = 0.0;
    long viewerKiB = 0; // peak resident size of the viewer
    long helperKiB = 0; // and of the process it started (ffmpeg), 0 for none
    bool ok = false;
};

// One whole run of the viewer, timed from its start to its end, without DISPLAY unless
// withDisplay. The peaks are read from the running processes as the harness waits for it.
Run runWhole(const std::vector<std::string> &args, bool withDisplay) {
    std::vector<std::string> argv = {SV_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Run run;
    const Clock::time_point start = Clock::now();
    const Outcome outcome =
        runToEnd(SV_BINARY, argv,
                 withDisplay ? std::vector<std::string>{} : std::vector<std::string>{"DISPLAY"},
                 runLimitMs, [&run](pid_t pid) {
                     run.viewerKiB = std::max(run.viewerKiB, highWaterKiB(pid));
                     for (const pid_t child : childrenOf(pid)) {
                         run.helperKiB = std::max(run.helperKiB, highWaterKiB(child));
                     }
                 });
    run.seconds = secondsSince(start);
    run.ok = outcome.exitCode == 0;
    if (!run.ok) {
        std::fprintf(stderr, "sv-bench: %s", outcome.err.c_str());
    }
    return run;
}

struct Comparison {
    Run a; // the run with the median time
    Run b;
    double ratio = 0.0; // median over the rounds of the rate of b / the rate of a
    bool ok = true;
};

// Rounds of two runs in the order AB BA AB ..., the ratio taken within each round.
Comparison compare(const std::vector<std::string> &a, bool aDisplay,
                   const std::vector<std::string> &b, bool bDisplay) {
    std::vector<Run> as;
    std::vector<Run> bs;
    std::vector<double> ratios;
    Comparison result;
    for (int round = 0; round < rounds; ++round) {
        Run first;
        Run second;
        if (round % 2 == 0) {
            first = runWhole(a, aDisplay);
            second = runWhole(b, bDisplay);
        } else {
            second = runWhole(b, bDisplay);
            first = runWhole(a, aDisplay);
        }
        result.ok = result.ok && first.ok && second.ok;
        as.push_back(first);
        bs.push_back(second);
        ratios.push_back(first.seconds / second.seconds);
    }
    const auto byTime = [](const Run &x, const Run &y) { return x.seconds < y.seconds; };
    std::sort(as.begin(), as.end(), byTime);
    std::sort(bs.begin(), bs.end(), byTime);
    result.a = as[rounds / 2];
    result.b = bs[rounds / 2];
    result.ratio = median(ratios);
    return result;
}

void printRun(const char *name, const Run &run) {
    std::printf("  %-36s %8.3f s %8.1f fps %9ld KiB", name, run.seconds, frames / run.seconds,
                run.viewerKiB);
    if (run.helperKiB > 0) {
        std::printf(" %9ld KiB", run.helperKiB);
    }
    std::printf("%s\n", run.ok ? "" : "  (FAILED)");
}

} // namespace

AnywhereRatios measureFramesAnywhere(const char *vertexPath, const char *fragmentPath) {
    char dirTemplate[] = "/tmp/sv-bench-anywhere-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        return {};
    }
    const std::string dir = dirTemplate;
    const std::string range = "0:" + std::to_string(frames - 1);
    const std::vector<std::string> pngs = {"--frames",        range,      "--output",
                                           dir + "/%04d.png", vertexPath, fragmentPath};
    const std::vector<std::string> video = {"--frames",        range,      "--output",
                                            dir + "/turn.mp4", vertexPath, fragmentPath};
    const Comparison display = compare(pngs, true, pngs, false);
    const Comparison mp4 = compare(pngs, false, video, false);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    std::printf("\nFrames anywhere: %d frames (one turn) at 500 x 500, whole runs of the viewer,\n"
                "%d rounds AB BA ..., medians; peak resident size of the viewer and of ffmpeg\n",
                frames, rounds);
    std::printf("  %-36s %10s %12s %13s %13s\n", "run", "time", "rate", "viewer", "ffmpeg");
    const char *shown = std::getenv("DISPLAY");
    const std::string underX =
        std::string("PNG files, under X (") + (shown != nullptr ? shown : "?") + ")";
    printRun(underX.c_str(), display.a);
    printRun("PNG files, without a display (EGL)", display.b);
    printRun("mp4 (H.264), without a display", mp4.b);
    std::printf("  %-36s %8.3f      (median of the rate ratios within rounds)\n",
                "without a display / under X", display.ratio);
    std::printf("  %-36s %8.3f\n", "mp4 / PNG files", mp4.ratio);
    return {display.ok ? display.ratio : 0.0, mp4.ok ? mp4.ratio : 0.0};
}
