// Measures what the viewer's own code adds to the driver's work: the cost of a frame next to
// a bare frame of the same picture, the stages of start-up, memory over many frames, and the
// cost at three window sizes; frames to PNG files against the same frames on screen, and what
// each compression level costs. Prints figures; asserts nothing.
// usage: sv-bench VERTEX_SHADER FRAGMENT_SHADER
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "busy_load.h"
#include "bench_util.h"
#include "modes/frame_output.h"
#include "live_edit_bench.h"
#include "panel_bench.h"
#include "uniforms_bench.h"
#include "checks_bench.h"
#include "image_formats_bench.h"
#include "texture_bench.h"
#include "mesh_bench.h"
#include "anywhere_bench.h"
#include "window_bench.h"
#include "modes/glut_platform.h"
#include "modes/options.h"
#include "modes/png_writer.h"
#include "modes/start_up.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

// Allocation counters. operator new is where any C++ code, ours included, allocates; malloc
// is counted for the whole process, the driver's C code included.
namespace {
std::atomic<long> newCalls{0};
std::atomic<long> mallocCalls{0};
long newCallCount() {
    return newCalls.load();
}
} // namespace

extern "C" void *__libc_malloc(size_t size);               // NOLINT(bugprone-reserved-identifier)
extern "C" void *__libc_calloc(size_t nmemb, size_t size); // NOLINT(bugprone-reserved-identifier)
extern "C" void *__libc_realloc(void *ptr, size_t size);   // NOLINT(bugprone-reserved-identifier)
extern "C" void __libc_free(void *ptr);                    // NOLINT(bugprone-reserved-identifier)

extern "C" void *malloc(size_t size) {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
// Parameter names as the C library declares them.
extern "C" void *calloc(size_t nmemb, size_t size) {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(nmemb, size);
}
extern "C" void *realloc(void *ptr, size_t size) {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(ptr, size);
}

void *operator new(size_t size) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    void *p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}
// Freed through the C library's own entry point, which malloc above hands out from, so that the
// compiler sees no new paired with free where it inlines both.
void operator delete(void *p) noexcept {
    __libc_free(p);
}
void operator delete(void *p, size_t /*size*/) noexcept {
    __libc_free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

// The longest the busy processes run: well past the comparison under load, which takes a few
// seconds, and still bounded should the benchmark hang.
constexpr unsigned loadLimitSeconds = 300;

// Seconds from the kernel starting this process to now, to the kernel's clock-tick resolution.
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 22) {
            const double start = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
            timespec now{};
            clock_gettime(CLOCK_BOOTTIME, &now);
            return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
                   start;
        }
    }
    return 0.0;
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

int reshapedWidth = 0;
int reshapedHeight = 0;

void recordReshape(int width, int height) {
    reshapedWidth = width;
    reshapedHeight = height;
    onReshape(width, height);
}

void resizeWindow(int width, int height) {
    // A start-up of a part's own run may have set the viewer's reshape callback since.
    glutReshapeFunc(recordReshape);
    glutReshapeWindow(width, height);
    for (int i = 0; i < 1000 && (reshapedWidth != width || reshapedHeight != height); ++i) {
        glutMainLoopEvent();
        usleep(1000);
    }
}

// The model-view matrix drawFrame sets up for each whole degree of the counter, so a bare
// frame can show exactly the picture the viewer's frame showed.
std::array<std::array<GLfloat, 16>, 360> poses;

void computePoses() {
    glMatrixMode(GL_MODELVIEW);
    for (int degree = 0; degree < 360; ++degree) {
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        glRotatef(static_cast<GLfloat>(degree), 0.0f, 1.0f, 0.0f);
        glGetFloatv(GL_MODELVIEW_MATRIX, poses[static_cast<size_t>(degree)].data());
    }
}

// The same pictures with only the work no viewer can avoid: clear, teapot, swap.
double bareBlock(int firstDegree, int frames) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        glLoadMatrixf(poses[static_cast<size_t>((firstDegree + i) % 360)].data());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glutSolidTeapot(1.0);
        glutSwapBuffers();
    }
    glFinish();
    return secondsSince(start) / frames;
}

struct FrameCost {
    double viewer; // median seconds per frame
    double bare;
    double ratio; // median over the pairs of viewer / bare
};

// Pairs of blocks of the viewer's frame and the bare frame, in the order AB BA AB BA... so
// that drift in the machine's speed and any cost of going second fall on both alike. Each
// bare block replays the angles of its viewer block. The ratio is taken within each pair,
// then the median over pairs.
FrameCost measureFrameCost(int pairs, int framesPerBlock) {
    std::vector<double> viewer;
    std::vector<double> bare;
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        const int firstDegree = static_cast<int>(scene().frameCount) % 360;
        double bareTime = 0.0;
        if (pair % 2 == 1) {
            bareTime = bareBlock(firstDegree, framesPerBlock);
        }
        const double viewerTime = viewerBlock(framesPerBlock);
        if (pair % 2 == 0) {
            bareTime = bareBlock(firstDegree, framesPerBlock);
        }
        viewer.push_back(viewerTime);
        bare.push_back(bareTime);
        ratios.push_back(viewerTime / bareTime);
    }
    return {median(viewer), median(bare), median(ratios)};
}

// Frames per second writing `frames` frames (one turn) at side x side to PNG files in dir, with
// the options `--frames 0:LAST --output DIR/frame-%04d.png --size SIDExSIDE` give, in the
// window's run.
double fileRate(int side, int frames, const std::string &dir, char **paths, int &status) {
    std::vector<std::string> words = {"sv-bench",
                                      "--frames",
                                      "0:" + std::to_string(frames - 1),
                                      "--output",
                                      dir + "/frame-%04d.png",
                                      "--size",
                                      std::to_string(side) + "x" + std::to_string(side),
                                      paths[0],
                                      paths[1]};
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Options options;
    std::string problem;
    if (!parseOptions(static_cast<int>(words.size()), argv.data(), options, problem)) {
        std::fprintf(stderr, "sv-bench: %s\n", problem.c_str());
        status = 2;
        return 0.0;
    }
    const Clock::time_point start = Clock::now();
    status = renderFrames(options);
    const double seconds = secondsSince(start);
    onReshape(side, side);
    return frames / seconds;
}

// The same frames drawn in the window (its current size), in frames per second.
double screenRate(int frames) {
    scene().frameCount = 0.0f;
    return 1.0 / viewerBlock(frames);
}

struct FileRate {
    int side;
    double screen; // median frames per second
    double files;
    double ratio; // median over the rounds of files / screen
    int status;
};

// Rounds of the window's frames and frames to files, in the order AB BA AB..., as above.
FileRate measureFileRate(int side, int rounds, const std::string &dir, char **paths,
                         int frames = 360) {
    resizeWindow(side, side);
    viewerBlock(50);
    std::vector<double> screen;
    std::vector<double> files;
    std::vector<double> ratios;
    int status = 0;
    for (int round = 0; round < rounds; ++round) {
        double screenFps = 0.0;
        if (round % 2 == 0) {
            screenFps = screenRate(frames);
        }
        const double filesFps = fileRate(side, frames, dir, paths, status);
        if (round % 2 == 1) {
            screenFps = screenRate(frames);
        }
        screen.push_back(screenFps);
        files.push_back(filesFps);
        ratios.push_back(filesFps / screenFps);
    }
    return {side, median(std::move(screen)), median(std::move(files)), median(std::move(ratios)),
            status};
}

struct LevelCost {
    int level;
    double milliseconds; // to write one 500 x 500 frame, one thread
    double bytes;
};

// Each zlib level on the same eight frames of one turn, read back from the window.
std::vector<LevelCost> measureLevels(const std::string &dir) {
    resizeWindow(500, 500);
    std::vector<std::vector<unsigned char>> pictures;
    for (int degree = 0; degree < 360; degree += 45) {
        scene().frameCount = static_cast<float>(degree);
        drawScene();
        std::vector<unsigned char> pixels(size_t{500} * 500 * 4);
        glReadPixels(0, 0, 500, 500, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        pictures.push_back(std::move(pixels));
    }
    std::vector<LevelCost> costs;
    for (int level = 1; level <= 9; ++level) {
        std::vector<double> times;
        double bytes = 0.0;
        for (int repeat = 0; repeat < 5; ++repeat) {
            bytes = 0.0;
            const Clock::time_point start = Clock::now();
            for (size_t i = 0; i < pictures.size(); ++i) {
                const std::string path = dir + "/level-" + std::to_string(i) + ".png";
                std::string problem;
                std::error_code missing;
                writePng(path, pictures[i].data(), 500, 500, level, problem);
                bytes += static_cast<double>(std::filesystem::file_size(path, missing));
            }
            times.push_back(secondsSince(start) / static_cast<double>(pictures.size()));
        }
        costs.push_back({level, median(times) * 1e3, bytes / static_cast<double>(pictures.size())});
    }
    return costs;
}

} // namespace

int main(int argc, char **argv) {
    const Clock::time_point mainStart = Clock::now();
    const double beforeMain = secondsSinceProcessStart();
    if (argc < 3) {
        std::fprintf(stderr, "usage: sv-bench VERTEX_SHADER FRAGMENT_SHADER\n");
        return 2;
    }

    // Start-up as main runs it (the options parsed, then startViewer: the display, GLUT's window
    // and GLEW through the platform, the inputs, the first build, the window's callbacks), timed
    // step by step as it tells them, then the first frame, which the event loop would draw.
    struct Stage {
        std::string name;
        double seconds;
        bool ours;
    };
    std::vector<Stage> stages;
    stages.reserve(16);
    stages.push_back({"exec to main (clock ticks)", beforeMain, false});
    Clock::time_point t = Clock::now();
    auto endStage = [&](const std::string &name, bool ours) {
        stages.push_back({name, secondsSince(t), ours});
        t = Clock::now();
    };
    registerValueWords();
    Options &options = runOptions();
    std::string problem;
    if (!parseOptions(argc, argv, options, problem) || options.paths.size() != 2 ||
        !checkModeOptions(options, problem)) {
        std::fprintf(stderr, "usage: sv-bench VERTEX_SHADER FRAGMENT_SHADER%s%s\n",
                     problem.empty() ? "" : ": ", problem.c_str());
        return 2;
    }
    endStage("the command line", true);
    const Started started = startViewer(argc, argv, options, [&](const char *step) {
        const std::string name = step;
        if (name == "context") {
            endStage("the display, GLUT's window and GLEW", false);
        } else if (name == "first build") {
            endStage("first build (read, compile, link, log)", false);
        } else if (name == "window events") {
            endStage("GLUT's callbacks, the inputs' events", true);
        } else {
            endStage("input: " + name, true);
        }
    });
    if (started.outcome != StartOutcome::running) {
        return 1;
    }
    // The benchmark draws its frames itself; the reshapes it waits for are recorded.
    glutDisplayFunc([] {});
    glutReshapeFunc(recordReshape);
    onReshape(500, 500);
    drawFrame();
    glFinish();
    endStage("first frame (the driver compiles here)", false);
    const double startUp = beforeMain + secondsSince(mainStart);
    double ours = 0.0;
    for (const Stage &stage : stages) {
        ours += stage.ours ? stage.seconds : 0.0;
    }

    // Let the window be shown and settle before timing frames.
    for (int i = 0; i < 100 && reshapedWidth == 0; ++i) {
        glutMainLoopEvent();
        usleep(1000);
    }
    computePoses();
    viewerBlock(200);
    const FrameCost cost = measureFrameCost(40, 100);

    const long startUpMallocs = mallocCalls.load();
    const long newBefore = newCalls.load();
    const long mallocBefore = mallocCalls.load();
    while (scene().frameCount < 1000.0f) {
        drawFrame();
    }
    const double newPerFrame = static_cast<double>(newCalls.load() - newBefore) / 1000.0;
    const long mallocs = mallocCalls.load() - mallocBefore;
    const long residentAt1000 = residentKiB();
    while (scene().frameCount < 20000.0f) {
        drawFrame();
    }
    glFinish();
    const long residentAt20000 = residentKiB();

    struct Scale {
        int side;
        FrameCost cost;
    };
    std::vector<Scale> scales;
    for (const int side : {250, 500, 1000}) {
        resizeWindow(side, side);
        viewerBlock(50);
        scales.push_back({side, measureFrameCost(10, 100)});
    }

    char dirTemplate[] = "/tmp/sv-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate) ? dirTemplate : ".";
    char *paths[2] = {argv[1], argv[2]};
    std::vector<FileRate> fileRates;
    for (const int side : {500, 1000}) {
        fileRates.push_back(measureFileRate(side, 5, dir, paths));
    }
    // The same comparison with every core busy with other work: the on-screen rate drops
    // too, and files should keep the same share of it.
    std::vector<pid_t> load = startBusyLoad(loadLimitSeconds);
    const long loadProcesses = static_cast<long>(load.size());
    const FileRate loaded = measureFileRate(500, 3, dir, paths);
    stopBusyLoad(load);
    const std::vector<LevelCost> levels = measureLevels(dir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    const auto *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    std::printf("shader-viewer benchmark: %s, %s\n", argv[1], argv[2]);
    std::printf("driver: %s, OpenGL %s; %ld cores\n\n", renderer, version,
                sysconf(_SC_NPROCESSORS_ONLN));

    std::printf("Frame cost at 500 x 500 (40 pairs of 100-frame blocks, AB BA ..., medians)\n");
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "drawFrame, phong pair current",
                1.0 / cost.viewer, cost.viewer * 1e3);
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "bare frame (clear, teapot, swap)",
                1.0 / cost.bare, cost.bare * 1e3);

    std::printf("\nStart-up: process start to the first swapped frame\n");
    for (const Stage &stage : stages) {
        std::printf("  %-40s %9.3f ms %6.2f %%%s\n", stage.name.c_str(), stage.seconds * 1e3,
                    100.0 * stage.seconds / startUp, stage.ours ? "  (ours)" : "");
    }
    std::printf("  %-40s %9.3f ms\n", "total", startUp * 1e3);
    std::printf("  %-40s %9.3f ms %6.3f %%  (goal < 1 %%)\n", "the program's own work", ours * 1e3,
                100.0 * ours / startUp);

    std::printf("\nMemory\n");
    std::printf("  %-40s %9ld KiB\n", "resident after 1000 frames", residentAt1000);
    std::printf("  %-40s %9ld KiB\n", "resident after 20000 frames", residentAt20000);
    std::printf("  %-40s %9ld KiB  (goal <= 256 KiB)\n", "growth",
                residentAt20000 - residentAt1000);
    std::printf("  %-40s %9.3f      (goal 0)\n", "operator new calls per frame", newPerFrame);
    std::printf("  %-40s %9.3f      (the driver's C code included)\n", "malloc calls per frame",
                static_cast<double>(mallocs) / 1000.0);
    std::printf("  %-40s %9ld      (to show the count works)\n", "malloc calls before frame 200",
                startUpMallocs);

    std::printf("\nScaling (10 pairs of 100-frame blocks, AB BA ..., medians)\n");
    std::printf("  %-12s %12s %12s %14s %8s\n", "window", "drawFrame", "bare", "ms / Mpixel",
                "ratio");
    for (const Scale &scale : scales) {
        const double megapixels = scale.side * scale.side / 1e6;
        std::printf("  %4d x %-5d %9.3f ms %9.3f ms %14.3f %8.3f\n", scale.side, scale.side,
                    scale.cost.viewer * 1e3, scale.cost.bare * 1e3,
                    scale.cost.viewer * 1e3 / megapixels, scale.cost.ratio);
    }

    std::printf("\nFrames to PNG files: 360 frames (one turn), 5 rounds AB BA ..., medians; zlib "
                "level %d\n",
                pngCompressionLevel);
    std::printf("  %-12s %12s %12s %8s\n", "size", "on screen", "to files", "ratio");
    for (const FileRate &rate : fileRates) {
        std::printf("  %4d x %-5d %8.1f fps %8.1f fps %8.3f%s\n", rate.side, rate.side, rate.screen,
                    rate.files, rate.ratio,
                    rate.status != 0 ? "  (FAILED to write the files)" : "");
    }
    std::printf("\nThe same under load: %ld busy processes (one per core), 3 rounds AB BA AB, "
                "medians\n",
                loadProcesses);
    std::printf("  %-12s %12s %12s %8s\n", "size", "on screen", "to files", "ratio");
    std::printf("  %4d x %-5d %8.1f fps %8.1f fps %8.3f%s\n", loaded.side, loaded.side,
                loaded.screen, loaded.files, loaded.ratio,
                loaded.status != 0 ? "  (FAILED to write the files)" : "");
    std::printf("\nPNG compression level, one thread, 500 x 500, mean of 8 frames of one turn\n");
    std::printf("  %-8s %12s %12s\n", "level", "ms/frame", "bytes/frame");
    for (const LevelCost &level : levels) {
        std::printf("  %-8d %12.2f %12.0f%s\n", level.level, level.milliseconds, level.bytes,
                    level.level == pngCompressionLevel ? "  (used)" : "");
    }

    resizeWindow(500, 500);
    measureLiveEditing(argv[1], argv[2]);
    measureTextures();
    measureImageFormats();

    const UniformFrameCost uniforms = measureUniformFrames([] { return newCalls.load(); });
    std::printf("\nThe program's own uniforms: 16 set (floats, vectors, a mat3, an int, a bool)\n"
                "and two live values (@seconds, @mouse), against the same program without them\n"
                "(40 pairs of 100-frame blocks, AB BA ..., medians)\n");
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "with the values", 1.0 / uniforms.withValues,
                uniforms.withValues * 1e3);
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "plain frame", 1.0 / uniforms.plain,
                uniforms.plain * 1e3);
    std::printf("  %-34s %10.3f      (goal 0)\n", "operator new calls per frame",
                uniforms.newCallsPerFrame);
    const UniformFrameCost world = measureWorldSourceFrames([] { return newCalls.load(); });
    std::printf(
        "\nThe world-space and inverse sources: @model, @view, @camera, @light, @normalmatrix\n"
        "as a mat4 and the five inverses, all changing every frame, against the same\n"
        "program without them (40 pairs of 100-frame blocks, AB BA ..., medians)\n");
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "with the sources", 1.0 / world.withValues,
                world.withValues * 1e3);
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "plain frame", 1.0 / world.plain,
                world.plain * 1e3);
    std::printf("  %-34s %10.3f      (goal 0)\n", "operator new calls per frame",
                world.newCallsPerFrame);
    const PanelFrameCost panel = measurePanelFrames();
    std::printf("\nThe uniforms' panel over the picture, hidden (after it was shown once) and\n"
                "shown, against the same frames without it (40 and 20 pairs of 100-frame\n"
                "blocks, AB BA ..., medians)\n");
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "without the panel", 1.0 / panel.none,
                panel.none * 1e3);
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "the panel hidden", 1.0 / panel.hidden,
                panel.hidden * 1e3);
    std::printf("  %-34s %10.3f      (goal <= 1.01)\n", "hidden / without", panel.hiddenRatio);
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "the panel shown", 1.0 / panel.shown,
                panel.shown * 1e3);
    std::printf("  %-34s %10.3f      (reported)\n", "shown / without", panel.shownRatio);
    measureMeshes(argv[1], argv[2], newCallCount);
    const AnywhereRatios anywhere = measureFramesAnywhere(argv[1], argv[2]);
    const WindowFrameCost window = measureWindowFrames(newCallCount);
    const ChecksFrameCost checks = measureCheckFrames();
    std::printf("\nThe viewer's own checks of a build: its first frame's occlusion query and\n"
                "the frames' asking for its result, against the same frames without them\n"
                "(40 pairs of 100-frame blocks, each a build's first, AB BA ..., medians)\n");
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "with the checks", 1.0 / checks.with,
                checks.with * 1e3);
    std::printf("  %-34s %10.1f fps %9.3f ms/frame\n", "without", 1.0 / checks.without,
                checks.without * 1e3);

    std::printf("\ndrawFrame / bare frame, time per frame: %.4f (goal <= 1.03)\n", cost.ratio);
    std::printf("frames to files / on screen, 500 x 500: %.3f (goal >= 0.8)\n", fileRates[0].ratio);
    std::printf("frame with 16 uniforms, @seconds and @mouse / plain frame: %.4f (goal <= 1.01)\n",
                uniforms.ratio);
    std::printf("the same under load, one busy process per core: %.3f (goal >= 0.8)\n",
                loaded.ratio);
    std::printf("frames to files without a display / under X: %.3f (goal >= 1.0)\n",
                anywhere.withoutDisplay);
    std::printf("frames to mp4 / to PNG files: %.3f (goal >= 0.8)\n", anywhere.video);
    std::printf(
        "frame with the world-space and inverse sources / plain frame: %.4f (goal <= 1.01)\n",
        world.ratio);
    std::printf("frame with a failed build's messages shown / without: %.4f\n",
                window.overlayRatio);
    std::printf("frame through a camera turned half round / the fixed camera: %.4f (goal <= "
                "1.01)\n",
                window.cameraRatio);
    std::printf("frame with the build's checks and its query / without: %.4f (goal <= 1.01)\n",
                checks.ratio);
    return 0;
}
