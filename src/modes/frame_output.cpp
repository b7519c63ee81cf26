// Renders chosen frames of the scene off-screen and writes each to a PNG file, or all of them
// to one video or Y4M stream (--frame, --frames): the thumbnails, clips and CI pictures of a
// shader pair.
//
// GL stays on the thread that owns the context: it draws each frame into a framebuffer object
// and reads it back. Encoding a PNG costs several times what drawing a frame does, so worker
// threads encode and write the pictures, which pass through a fixed set of buffers that
// bounds the memory in flight. A stream takes its frames in order, so one thread writes it
// (ffmpeg encodes on threads of its own).
#include "modes/frame_output.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/run.h"
#include "inputs/input_report.h"
#include "modes/fragment_passes.h"
#include "modes/jpeg_writer.h"
#include "modes/png_writer.h"
#include "modes/temporary_files.h"
#include "modes/video_writer.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// At most this much memory holds pictures between GL and the encoders, but always one.
constexpr size_t bufferBudgetBytes = size_t{256} << 20;

// A message about the GL context: its version as the driver reports it.
std::string glVersionText() {
    const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    return version ? version : "(unknown version)";
}

// Whether this context can render the user's program off-screen at the requested size; says
// why not on standard error.
bool canRender(const Options &options) {
    if (!scene().glslAvailable) {
        // checkGlslSupport has said what is missing; without a program there is nothing of the
        // user's to render.
        std::fprintf(stderr,
                     "shader-viewer: cannot render frames without GLSL; no files written\n");
        return false;
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(scene().shaderProgram, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // The log is on standard output already; pictures of the fixed-function teapot would
        // hide the failure.
        if (options.fragmentOnly) {
            std::fprintf(stderr, "shader-viewer: '%s' does not link; no files written\n",
                         options.fragmentPath);
        } else {
            std::fprintf(stderr, "shader-viewer: '%s' and '%s' do not link; no files written\n",
                         options.vertexPath, options.fragmentPath);
        }
        return false;
    }
    // Nor are pictures worth writing whose buffers a pass never drew.
    for (std::size_t i = 0; i < options.buffers.size() && i < bufferCount(); ++i) {
        if (bufferProgram(i) == 0) {
            std::fprintf(stderr,
                         "shader-viewer: '%s' (buffer %s) does not link; no files written\n",
                         options.buffers[i].file.c_str(), options.buffers[i].name.c_str());
            return false;
        }
    }
    // A model, an image or a value that could not be read has been said; pictures of what
    // stands in for it would hide the failure.
    if (inputErrorCount() > 0) {
        std::fprintf(stderr, "shader-viewer: %d input error%s; no files written\n",
                     inputErrorCount(), inputErrorCount() == 1 ? "" : "s");
        return false;
    }
    const bool hasFramebuffers = (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) &&
                                 glGenFramebuffers && glBindFramebuffer && glDeleteFramebuffers &&
                                 glGenRenderbuffers && glBindRenderbuffer &&
                                 glDeleteRenderbuffers && glRenderbufferStorage &&
                                 glFramebufferRenderbuffer && glCheckFramebufferStatus;
    if (!hasFramebuffers) {
        std::fprintf(stderr,
                     "shader-viewer: cannot render frames off-screen: OpenGL %s has no "
                     "framebuffer objects (needs OpenGL 3.0 or ARB_framebuffer_object)\n",
                     glVersionText().c_str());
        return false;
    }
    GLint maxRenderbuffer = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    const int maxWidth = std::min(maxRenderbuffer, maxViewport[0]);
    const int maxHeight = std::min(maxRenderbuffer, maxViewport[1]);
    if (options.width > maxWidth || options.height > maxHeight) {
        std::fprintf(stderr,
                     "shader-viewer: --size %dx%d is larger than OpenGL %s can render: at most "
                     "%dx%d\n",
                     options.width, options.height, glVersionText().c_str(), maxWidth, maxHeight);
        return false;
    }
    return true;
}

// Mesa's software driver frees and allocates a few hundred KiB every frame. Where that block
// is the top of the heap (so it is through EGL's surfaceless platform; under X another block
// happens to lie above it), glibc gives it back to the system at each free and page-faults it
// in again at each allocation: some 100 faults a frame, a tenth of the frame rate (perf stat,
// 360 frames at 500 x 500). Keeping up to 64 MiB of freed heap ends that; the threshold for
// blocks of their own mappings is set too, to the most glibc would raise it to by itself,
// since setting one fixes the other at its starting 128 KiB.
void keepFreedHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// The framebuffer object frames are drawn into and its colour and depth buffers.
struct FrameTarget {
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
};

FrameTarget &target() {
    return runPart<FrameTarget>();
}

void deleteFramebuffer() {
    FrameTarget &t = target();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteRenderbuffers(2, t.renderbuffers);
    t.framebuffer = 0;
}

// A framebuffer object of the requested size with a colour and a depth buffer, bound for
// drawing and reading. The window's own buffers are never used, so the picture does not
// depend on the window being shown, covered or off the screen.
bool bindFramebuffer(int width, int height) {
    // Only the errors of the calls below count.
    while (glGetError() != GL_NO_ERROR) {
    }
    FrameTarget &t = target();
    GLuint *const renderbuffers = t.renderbuffers;
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers[1]);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const GLenum error = glGetError();
    if (status == GL_FRAMEBUFFER_COMPLETE && error == GL_NO_ERROR) {
        return true;
    }
    char reason[64];
    if (error == GL_OUT_OF_MEMORY) {
        std::snprintf(reason, sizeof reason, "out of memory");
    } else {
        std::snprintf(reason, sizeof reason, "framebuffer status 0x%04x, OpenGL error 0x%04x",
                      status, error);
    }
    std::fprintf(stderr, "shader-viewer: cannot make a %dx%d framebuffer: %s\n", width, height,
                 reason);
    deleteFramebuffer();
    return false;
}

struct Job {
    long frame;
    size_t buffer;
};

// What the GL thread and the encoders share, guarded by mutex.
struct Pipeline {
    const Options *options = nullptr;
    // One stream (a video, Y4M) rather than a file a frame.
    bool stream = false;
    // The stream, taken from the run on the GL thread: the encoders do not look into the run.
    VideoStream *video = nullptr;
    std::mutex mutex;
    std::condition_variable jobReady;
    std::condition_variable bufferFree;
    std::vector<std::vector<unsigned char>> buffers;
    std::vector<size_t> freeBuffers;
    std::deque<Job> jobs;
    bool noMoreJobs = false;
    // Encoders started, allowed to encode at once, and encoding now.
    size_t encoderCount = 0;
    size_t allowedEncoders = 1;
    size_t encoding = 0;
    bool failed = false;
    long drawn = 0;
    long written = 0;
    long total = 0;
    // The progress line, shown only on a terminal.
    bool showProgress = false;
    Clock::time_point start;
    Clock::time_point lastShown;
    size_t shownLength = 0;
};

void clearProgress(Pipeline &pipeline) {
    if (pipeline.shownLength > 0) {
        std::fprintf(stderr, "\r%*s\r", static_cast<int>(pipeline.shownLength), "");
        pipeline.shownLength = 0;
    }
}

// "frame k of n, w files written, m:ss left", at most ten times a second unless final.
void showProgress(Pipeline &pipeline, bool final) {
    if (!pipeline.showProgress) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (!final && now - pipeline.lastShown < std::chrono::milliseconds(100)) {
        return;
    }
    pipeline.lastShown = now;
    const double elapsed = std::chrono::duration<double>(now - pipeline.start).count();
    std::string left = "?:??";
    if (pipeline.written > 0) {
        const long seconds = std::lround(elapsed / static_cast<double>(pipeline.written) *
                                         static_cast<double>(pipeline.total - pipeline.written));
        char text[32];
        std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
        left = text;
    }
    char line[160];
    const int length =
        std::snprintf(line, sizeof line, "shader-viewer: frame %ld of %ld, %ld %s written, %s left",
                      pipeline.drawn, pipeline.total, pipeline.written,
                      pipeline.stream ? "frames" : "files", left.c_str());
    clearProgress(pipeline);
    std::fputs(line, stderr);
    pipeline.shownLength = static_cast<size_t>(std::max(length, 0));
    if (final) {
        std::fputc('\n', stderr);
        pipeline.shownLength = 0;
    }
}

// The encoders run at normal priority, and how many of them encode at once follows the
// back-pressure. A software rasteriser (llvmpipe) splits each frame among one thread per core
// and waits for the slowest, so every encoder that holds a core delays the drawing: only as
// many encode at once as keep up with it. At idle priority the encoders cost an idle machine's
// drawing nothing but starve on a busy one (100 frames took 9 s instead of 0.2 s with one busy
// process per core), and so does a high niceness; at normal priority they get their fair
// share of a busy machine. Measured at 500 x 500 on 15 cores, files / on screen, idle and
// with one busy process per core: 1.10 and 0.07 at idle priority, 0.84 and 0.63 with every
// encoder at work at normal priority, 1.01 and 1.15 as here (docs/performance.md has the
// whole table).
//
// A picture left waiting in the queue lets one more encoder work; an encoder that finds the
// queue empty lets one fewer (encodeFrames).
void addEncoderIfBehind(Pipeline &pipeline) {
    if (pipeline.jobs.size() > 1 && pipeline.allowedEncoders < pipeline.encoderCount) {
        ++pipeline.allowedEncoders;
        pipeline.jobReady.notify_one();
    }
}

// An encoder thread: writes the pictures the GL thread hands over until there are no more.
// After a failure the files still queued are not written, as the run has failed anyway.
void encodeFrames(Pipeline &pipeline) {
    blockEndingSignals();
    const Options &options = *pipeline.options;
    std::unique_lock<std::mutex> lock(pipeline.mutex);
    for (;;) {
        pipeline.jobReady.wait(lock, [&] {
            return (!pipeline.jobs.empty() && pipeline.encoding < pipeline.allowedEncoders) ||
                   (pipeline.noMoreJobs && pipeline.jobs.empty());
        });
        if (pipeline.jobs.empty()) {
            return;
        }
        const Job job = pipeline.jobs.front();
        pipeline.jobs.pop_front();
        ++pipeline.encoding;
        if (!pipeline.failed) {
            lock.unlock();
            std::string problem;
            const unsigned char *pixels = pipeline.buffers[job.buffer].data();
            const std::string file =
                pipeline.stream ? std::string() : frameFileName(options.output, job.frame);
            const bool ok = pipeline.stream ? writeStreamFrame(*pipeline.video, pixels, problem)
                            : isJpegName(options.output)
                                ? writeJpeg(file, pixels, options.width, options.height,
                                            options.quality, problem)
                                : writePng(file, pixels, options.width, options.height,
                                           pngCompressionLevel, problem);
            lock.lock();
            if (ok) {
                ++pipeline.written;
                showProgress(pipeline, false);
            } else {
                pipeline.failed = true;
                clearProgress(pipeline);
                std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
            }
        }
        --pipeline.encoding;
        if (pipeline.jobs.empty() && pipeline.allowedEncoders > 1 && !pipeline.noMoreJobs) {
            --pipeline.allowedEncoders;
        }
        pipeline.freeBuffers.push_back(job.buffer);
        pipeline.bufferFree.notify_one();
        pipeline.jobReady.notify_one();
    }
}

// How many encoders and picture buffers: at most one encoder per spare core (one for a
// stream), a couple of buffers more than encoders so that GL need not wait, all within the
// memory budget.
void sizePipeline(Pipeline &pipeline, size_t frameBytes, size_t &encoders) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    encoders = pipeline.stream ? 1 : std::max<size_t>(1, cores > 1 ? cores - 1 : 1);
    encoders = std::min<size_t>(encoders, static_cast<size_t>(pipeline.total));
    size_t count = std::min(encoders + 2, static_cast<size_t>(pipeline.total));
    count = std::max<size_t>(1, std::min(count, bufferBudgetBytes / frameBytes));
    encoders = std::min(encoders, count);
    pipeline.buffers.resize(count);
    for (size_t i = 0; i < count; ++i) {
        pipeline.buffers[i].resize(frameBytes);
        pipeline.freeBuffers.push_back(i);
    }
}

// Whether GL drew and read the frame: the framebuffer still complete and no GL error since
// the frame before. Says what went wrong, naming the frame, on standard error.
bool frameSucceeded(long frame) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    const GLenum error = glGetError();
    // Later errors of the same frame say little more than the first.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (status == GL_FRAMEBUFFER_COMPLETE && error == GL_NO_ERROR) {
        return true;
    }
    std::string reason;
    if (error != GL_NO_ERROR) {
        const auto *text = reinterpret_cast<const char *>(gluErrorString(error));
        char code[96];
        std::snprintf(code, sizeof code, "OpenGL error 0x%04x (%s)", error,
                      text != nullptr ? text : "unknown error");
        reason = code;
    }
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char text[64];
        std::snprintf(text, sizeof text, "framebuffer incomplete (status 0x%04x)", status);
        reason += (reason.empty() ? "" : ", ") + std::string(text);
    }
    std::fprintf(stderr, "shader-viewer: frame %ld: %s; its file is not written\n", frame,
                 reason.c_str());
    return false;
}

// How many frames this run draws: every frameStep-th of firstFrame..lastFrame, and of those
// the shard's share.
long framesToDraw(const Options &options) {
    const long positions = (options.lastFrame - options.firstFrame) / options.frameStep + 1;
    if (options.shardIndex >= positions) {
        return 0;
    }
    return (positions - 1 - options.shardIndex) / options.shardCount + 1;
}

// The number of the run's k-th frame, counted from 0. Each frame is drawn from its number
// alone, so a shard's files are those a run of all the frames writes.
long frameNumber(const Options &options, long k) {
    return options.firstFrame + options.frameStep * (options.shardIndex + k * options.shardCount);
}

// Whether frame is one of the run's: from the first, every frameStep-th up to the last, and of
// those the shard's.
bool frameWritten(const Options &options, long frame) {
    if (frame < options.firstFrame || frame > options.lastFrame) {
        return false;
    }
    const long offset = frame - options.firstFrame;
    return offset % options.frameStep == 0 &&
           (offset / options.frameStep) % options.shardCount == options.shardIndex;
}

// Draws and writes every frame with the framebuffer bound.
int renderIntoFramebuffer(const Options &options, bool stream) {
    // The window's reshape callback is never called here: the same projection, for the
    // framebuffer's size.
    onReshape(options.width, options.height);

    Pipeline pipeline;
    pipeline.options = &options;
    pipeline.stream = stream;
    pipeline.video = stream ? &videoStream() : nullptr;
    pipeline.total = framesToDraw(options);
    const size_t frameBytes =
        static_cast<size_t>(options.width) * 4 * static_cast<size_t>(options.height);
    size_t encoderCount = 0;
    try {
        sizePipeline(pipeline, frameBytes, encoderCount);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "shader-viewer: not enough memory for %dx%d pictures\n", options.width,
                     options.height);
        return 1;
    }
    pipeline.showProgress = options.sequence && isatty(STDERR_FILENO) != 0;
    pipeline.start = Clock::now();
    std::vector<std::thread> encoders;
    encoders.reserve(encoderCount);
    try {
        for (size_t i = 0; i < encoderCount; ++i) {
            encoders.emplace_back(encodeFrames, std::ref(pipeline));
            std::lock_guard<std::mutex> lock(pipeline.mutex);
            pipeline.encoderCount = encoders.size();
        }
    } catch (const std::system_error &error) {
        // A limit on processes (a CI job's, a container's) may allow fewer threads than
        // there are cores: the encoders that did start write every file, only slower.
        if (encoders.empty()) {
            std::fprintf(stderr,
                         "shader-viewer: cannot start a thread to write the files: %s; no "
                         "files written\n",
                         error.what());
            return 1;
        }
    }

    // Only the frames' own errors count.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Where a frame depends on the ones before it (fragment-only mode's buffers), every frame
    // from 0 is drawn, those not written too, so that each written one is the picture of one
    // long run from frame 0, whatever its first frame, step or shard; otherwise only the
    // frames written.
    const bool carryOver = framesCarryOver();
    const long lastWritten = pipeline.total > 0 ? frameNumber(options, pipeline.total - 1) : -1;
    for (long frame = carryOver ? 0 : options.firstFrame; frame <= lastWritten; ++frame) {
        if (!frameWritten(options, frame)) {
            if (!carryOver) {
                continue;
            }
            scene().frameCount = static_cast<float>(frame);
            drawScene();
            if (!frameSucceeded(frame)) {
                std::lock_guard<std::mutex> lock(pipeline.mutex);
                pipeline.failed = true;
                break;
            }
            continue;
        }
        size_t buffer = 0;
        {
            std::unique_lock<std::mutex> lock(pipeline.mutex);
            pipeline.bufferFree.wait(
                lock, [&] { return !pipeline.freeBuffers.empty() || pipeline.failed; });
            if (pipeline.failed) {
                break;
            }
            buffer = pipeline.freeBuffers.back();
            pipeline.freeBuffers.pop_back();
        }
        // Each frame from its own number: frame N is the viewer's frame N however the sequence
        // starts.
        scene().frameCount = static_cast<float>(frame);
        drawScene();
        glReadPixels(0, 0, options.width, options.height, GL_RGBA, GL_UNSIGNED_BYTE,
                     pipeline.buffers[buffer].data());
        std::lock_guard<std::mutex> lock(pipeline.mutex);
        if (!frameSucceeded(frame)) {
            // As after a file that could not be written: the run has failed, and the files
            // still queued are not written.
            clearProgress(pipeline);
            pipeline.failed = true;
            pipeline.freeBuffers.push_back(buffer);
            break;
        }
        pipeline.jobs.push_back({frame, buffer});
        ++pipeline.drawn;
        pipeline.jobReady.notify_one();
        addEncoderIfBehind(pipeline);
        showProgress(pipeline, false);
    }
    // The last frame's count of samples, when a build's first frame was the last drawn: its
    // pixels have been read back, so the result is there.
    settleSampleCount();
    {
        std::lock_guard<std::mutex> lock(pipeline.mutex);
        pipeline.noMoreJobs = true;
        // The last pictures need not wait for the drawing any more.
        pipeline.allowedEncoders = pipeline.encoderCount;
    }
    pipeline.jobReady.notify_all();
    for (std::thread &encoder : encoders) {
        encoder.join();
    }
    if (!pipeline.failed) {
        showProgress(pipeline, true);
    }
    return pipeline.failed ? 1 : 0;
}

// A video of --audio's frames carries the sound they cover, from the first frame's time to
// the end of the last frame's, unless --no-audio-track: a GIF and a Y4M stream have no
// sound, and frames STEP apart play faster than it, so those are left silent and said so.
void useSoundTrack(const Options &options, StreamSettings &settings) {
    const VideoContainer container = videoContainerOf(options.output);
    if (options.audio.empty() || options.noAudioTrack || container == VideoContainer::none) {
        return;
    }
    if (container == VideoContainer::gif || options.frameStep != 1) {
        std::fprintf(stderr,
                     "shader-viewer: note: %s has no sound track (%s); --no-audio-track says "
                     "so without this note\n",
                     options.output.c_str(),
                     container == VideoContainer::gif
                         ? "a GIF holds none"
                         : "its frames are STEP apart, and would play faster than the sound");
        return;
    }
    settings.soundFile = options.audio;
    settings.soundStart = static_cast<double>(options.firstFrame) / options.fps;
    settings.soundSeconds =
        static_cast<double>(options.lastFrame - options.firstFrame + 1) / options.fps;
}

} // namespace

int renderFrames(const Options &options) {
    if (!canRender(options) || !bindFramebuffer(options.width, options.height)) {
        return 1;
    }
    keepFreedHeap();
    // An interrupted sequence leaves the files it finished, and no temporaries; an interrupted
    // video leaves nothing.
    removeTemporariesOnEndingSignals();
    const bool stream = videoContainerOf(options.output) != VideoContainer::none ||
                        isStandardOutputStream(options.output);
    std::string problem;
    if (stream) {
        StreamSettings settings;
        settings.output = options.output;
        settings.width = options.width;
        settings.height = options.height;
        settings.fps = options.fps;
        settings.customArguments = options.customFfmpegArgs;
        settings.arguments = options.ffmpegArgs;
        settings.verbose = options.verbose;
        useSoundTrack(options, settings);
        if (!openStream(settings, problem)) {
            std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
            deleteFramebuffer();
            return 1;
        }
    }
    int status = renderIntoFramebuffer(options, stream);
    if (stream && status != 0) {
        abandonStream();
    } else if (stream && !finishStream(problem)) {
        std::fprintf(stderr, "shader-viewer: %s\n", problem.c_str());
        status = 1;
    }
    // Back to the window's own buffers, for a caller that goes on drawing there.
    deleteFramebuffer();
    return status;
}
