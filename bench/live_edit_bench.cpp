// The benchmark's live-editing figures: save-to-screen latency under --watch, and what
// watching costs a frame.
#include "live_edit_bench.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_start.h"
#include "bench_util.h"
#include "fresh_run.h"
#include "modes/shader_watch.h"
#include "program/passes.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Seconds per frame over `frames` frames drawn by GLUT's loop, timers and all.
double loopBlock(int frames) {
    const float target = scene().frameCount + static_cast<float>(frames);
    const Clock::time_point start = Clock::now();
    // A redisplay posted by a frame drawn outside the loop is not always taken up by it.
    glutPostRedisplay();
    while (scene().frameCount < target) {
        glutMainLoopEvent();
    }
    glFinish();
    return secondsBetween(start, Clock::now()) / frames;
}

void runLoopFor(double seconds) {
    const Clock::time_point start = Clock::now();
    while (secondsBetween(start, Clock::now()) < seconds) {
        glutMainLoopEvent();
    }
}

// Set while a save is waiting to be seen: the program it replaces, and when the first frame
// drawn with another one was swapped.
bool awaitingNewProgram = false;
GLuint replacedProgram = 0;
Clock::time_point newFrameStart;
Clock::time_point firstNewFrame;

void frameNoticingTheProgram() {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const Clock::time_point start = Clock::now();
    drawFrame();
    if (awaitingNewProgram && current != 0 && static_cast<GLuint>(current) != replacedProgram) {
        glFinish();
        newFrameStart = start;
        firstNewFrame = Clock::now();
        awaitingNewProgram = false;
    }
}

// Pairs of blocks without and with the watch, AB BA ..., the ratio taken within each pair.
// Each watched block begins a fresh watch, so it includes the first seconds, in which the
// files' content is read on every poll: the dearer state of the two.
double watchFrameCost(int pairs, int framesPerBlock) {
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double plain = 0.0;
        double watched = 0.0;
        for (int half = 0; half < 2; ++half) {
            if ((half == 0) == (pair % 2 == 0)) {
                stopWatching();
                plain = loopBlock(framesPerBlock);
            } else {
                startWatching(runPasses());
                watched = loopBlock(framesPerBlock);
            }
        }
        ratios.push_back(watched / plain);
    }
    stopWatching();
    return median(ratios);
}

// The figures, from a run of the viewer's own (made in here, ended on return).
void measureInARunOfItsOwn(const char *vertexPath, const char *fragmentPath) {
    char dirTemplate[] = "/tmp/sv-bench-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) {
        std::perror("sv-bench: mkdtemp");
        return;
    }
    const std::string dir = dirTemplate;
    const std::string vert = dir + "/watched.vert";
    const std::string frag = dir + "/watched.frag";
    std::filesystem::copy_file(vertexPath, vert);
    std::filesystem::copy_file(fragmentPath, frag);
    std::ifstream original(fragmentPath, std::ios::binary);
    const std::string fragment((std::istreambuf_iterator<char>(original)),
                               std::istreambuf_iterator<char>());

    // The viewer started on the copies as main starts `shader-viewer --watch`, in a run of its
    // own: its program, its watch and GLUT's callbacks (drawFrame the display's).
    FreshRun run;
    startInBenchWindow({"sv-bench", "--watch", vert, frag});
    loopBlock(200);
    const double costRatio = watchFrameCost(40, 100);

    // Twenty saves, each at a random moment against the poll, each a text never seen before.
    glutDisplayFunc(frameNoticingTheProgram);
    startWatching(runPasses());
    // The status lines would bury the figures.
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    std::mt19937 random(20261222);
    std::uniform_real_distribution<double> gap(0.15, 0.25);
    std::vector<double> latencies;
    std::vector<double> builds;
    std::vector<double> firstFrames;
    int missed = 0;
    for (int save = 0; save < 20; ++save) {
        runLoopFor(gap(random));
        replacedProgram = scene().shaderProgram;
        awaitingNewProgram = true;
        const Clock::time_point written = Clock::now();
        // The moment in the text makes it new to the driver's shader cache too.
        std::ofstream(frag, std::ios::binary | std::ios::trunc)
            << fragment << "// save " << save << " at " << written.time_since_epoch().count()
            << "\n";
        while (awaitingNewProgram && secondsBetween(written, Clock::now()) < 2.0) {
            glutMainLoopEvent();
        }
        if (awaitingNewProgram) {
            ++missed;
            awaitingNewProgram = false;
            continue;
        }
        latencies.push_back(secondsBetween(written, firstNewFrame));
        builds.push_back(lastBuildSeconds());
        firstFrames.push_back(secondsBetween(newFrameStart, firstNewFrame));
    }
    stopWatching();
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(devNull);
    glutDisplayFunc(drawFrame);
    std::filesystem::remove_all(dir);
    // The run's program out of the shared context (its parts hold its name only); the
    // benchmark's own run's program current again once this one has ended.
    glUseProgram(0);
    glDeleteProgram(scene().shaderProgram);

    std::printf("\nLive editing (--watch: 20 saves of the fragment shader, truncate and write,\n"
                "at random moments against the 50 ms poll)\n");
    if (latencies.empty()) {
        std::printf("  no save reached the screen\n");
    } else {
        const double medianLatency = median(latencies);
        const auto worst = std::max_element(latencies.begin(), latencies.end());
        const double worstLatency = *worst;
        const double medianBuild = median(builds);
        // The build of the slowest save, to show how much of it was the compiler's.
        const double worstBuild = builds[static_cast<size_t>(worst - latencies.begin())];
        std::printf("  %-34s %9.3f ms, build %7.3f ms  (goal <= 150 ms + build)\n",
                    "save to screen, median", medianLatency * 1e3, medianBuild * 1e3);
        std::printf("  %-34s %9.3f ms, build %7.3f ms  (goal <= 300 ms + build)\n",
                    "save to screen, worst", worstLatency * 1e3, worstBuild * 1e3);
        std::printf("  %-34s %9.3f ms  (the driver compiles here, in the frame)\n",
                    "first frame of the new program", median(firstFrames) * 1e3);
    }
    if (missed > 0) {
        std::printf("  %d saves did not reach the screen within 2 s\n", missed);
    }
    std::printf("  %-34s %9.4f  (40 pairs of 100-frame blocks, AB BA ..., median; goal <= 1.01)\n",
                "frame with --watch / plain frame", costRatio);
}

} // namespace

void measureLiveEditing(const char *vertexPath, const char *fragmentPath) {
    measureInARunOfItsOwn(vertexPath, fragmentPath);
    // The benchmark's own run again: its program current.
    glUseProgram(scene().shaderProgram);
}
