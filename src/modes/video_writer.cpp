// Frames as one stream rather than one file each: a video file that ffmpeg encodes
// (--output clip.mp4, .webm, .mkv, .mov, .gif) or a YUV4MPEG2 stream on standard output
// (--output -) for any encoder.
//
// Videos are made by Debian's ffmpeg program rather than by linking its libraries: the program
// brings every encoder, muxer and filter (the GIF palette) with one stable command line, which
// users already know and can adjust with --ffmpeg-args, while the libraries' API changes with
// every release. ffmpeg is started with an argument vector (posix_spawnp; CreateProcess on
// Windows), never through a shell, and reads the raw pictures, top row first, on its standard
// input. It writes a temporary file next to the output, which is renamed into place once
// ffmpeg has ended well; its standard error is read on a thread of its own, for the message
// that says why it failed.
//
// Y4M is written here: a text header, then per frame "FRAME" and the Y, Cb and Cr planes. The
// pictures are converted to 4:2:0 (each chroma sample the mean of a 2 x 2 block, centred, as
// "C420jpeg" says) with BT.601's studio-range matrix, what encoders assume of a Y4M stream.
// The default H.264 and VP9 encodings take the same planes: converted here, on the writer's
// thread, rather than by ffmpeg's one thread that also reads and hands on every frame, ffmpeg
// keeps up with the drawing (360 frames of 500 x 500: 0.59 s instead of 0.82 s in ffmpeg). A
// GIF's palette and --ffmpeg-args take the RGB pictures as they are.
#include "modes/video_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <functional>

#include "base/run.h"
#include "modes/png_writer.h"
#include "modes/temporary_files.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct ContainerName {
    VideoContainer container;
    const char *extension;
    // ffmpeg's name for the muxer: the temporary file's name has no extension to tell it.
    const char *format;
};

const ContainerName containerNames[] = {
    {VideoContainer::mp4, ".mp4", "mp4"},      {VideoContainer::webm, ".webm", "webm"},
    {VideoContainer::mkv, ".mkv", "matroska"}, {VideoContainer::mov, ".mov", "mov"},
    {VideoContainer::gif, ".gif", "gif"},
};

const ContainerName *containerName(VideoContainer container) {
    for (const ContainerName &name : containerNames) {
        if (name.container == container) {
            return &name;
        }
    }
    return nullptr;
}

bool endsWithIgnoringCase(const std::string &text, const char *end) {
    const size_t length = std::strlen(end);
    if (text.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        char c = text[text.size() - length + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != end[i]) {
            return false;
        }
    }
    return true;
}

// The frame rate as a fraction, for ffmpeg and the Y4M header: exact for whole rates and for
// rates of a few decimals (29.97 is 2997/100), otherwise the nearest with a denominator of at
// most 1001 (23.976023 is 24000/1001).
void rateFraction(double fps, long &numerator, long &denominator) {
    double bestError = -1.0;
    for (long den = 1; den <= 1001; ++den) {
        const double num = std::round(fps * static_cast<double>(den));
        const double error = std::fabs(num / static_cast<double>(den) - fps);
        if (num >= 1.0 && (bestError < 0.0 || error < bestError - 1e-12 * fps)) {
            bestError = error;
            numerator = static_cast<long>(num);
            denominator = den;
        }
        if (bestError == 0.0) {
            return;
        }
    }
    if (bestError < 0.0) {
        // Under one frame in 1001 seconds: one frame in so many whole seconds.
        numerator = 1;
        denominator = std::max(1L, std::lround(1.0 / fps));
    }
}

#ifdef _WIN32
using Descriptor = HANDLE;
const Descriptor noDescriptor = nullptr;
#else
using Descriptor = int;
const Descriptor noDescriptor = -1;
#endif

} // namespace

// The stream under way: one at a time. Reached through the run on the GL thread only; the
// threads that write its frames and read ffmpeg's messages are handed it.
struct VideoStream {
    bool open = false;
    bool toStandardOutput = false;
    int width = 0;
    int height = 0;
    bool verbose = false;
    std::string output;
    // ffmpeg's temporary file and its slot in temporary_files.
    std::string temporary;
    int slot = -1;
    // Whether the pictures go as 4:2:0 planes (Y4M, the default H.264 and VP9) or as RGB.
    bool planes = false;
    // The pictures as they are sent: RGB top row first, or the Y, Cb, Cr planes.
    std::vector<unsigned char> scratch;
    // Where the pictures go: ffmpeg's standard input, or the reserved standard output.
    Descriptor input = noDescriptor;
#ifdef _WIN32
    HANDLE process = nullptr;
#else
    pid_t process = -1;
#endif
    Descriptor errors = noDescriptor;
    std::thread errorReader;
    std::mutex messageMutex;
    // The last line ffmpeg wrote on its standard error, and a line not yet ended.
    std::string lastMessage;
    std::string partialLine;
    // Standard output's own descriptor, kept by reserveStandardOutput for the Y4M stream.
    Descriptor reservedOutput = noDescriptor;
};

namespace {

void closeDescriptor(Descriptor &descriptor) {
    if (descriptor == noDescriptor) {
        return;
    }
#ifdef _WIN32
    CloseHandle(descriptor);
#else
    close(descriptor);
#endif
    descriptor = noDescriptor;
}

// Writes all of data; false with errno's text in reason when it cannot.
bool writeAll(Descriptor descriptor, const unsigned char *data, size_t size, std::string &reason) {
    while (size > 0) {
#ifdef _WIN32
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        if (!WriteFile(descriptor, data, chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            reason = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA
                         ? "the pipe was closed"
                         : "Windows error " + std::to_string(error);
            return false;
        }
#else
        const ssize_t written = write(descriptor, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = std::strerror(errno);
            return false;
        }
#endif
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Keeps the lines ffmpeg writes on its standard error until it closes it; with --verbose
// passes them on as they come.
void readErrors(VideoStream &stream) {
    blockEndingSignals();
    char buffer[4096];
    for (;;) {
#ifdef _WIN32
        DWORD got = 0;
        if (!ReadFile(stream.errors, buffer, sizeof buffer, &got, nullptr) || got == 0) {
            break;
        }
        const size_t length = got;
#else
        const ssize_t got = read(stream.errors, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const auto length = static_cast<size_t>(got);
#endif
        if (stream.verbose) {
            std::fwrite(buffer, 1, length, stderr);
        }
        std::lock_guard<std::mutex> lock(stream.messageMutex);
        for (size_t i = 0; i < length; ++i) {
            const char c = buffer[i];
            if (c == '\n' || c == '\r') {
                if (!stream.partialLine.empty()) {
                    stream.lastMessage = stream.partialLine;
                }
                stream.partialLine.clear();
            } else if (stream.partialLine.size() < 1000) {
                stream.partialLine += c;
            }
        }
    }
    std::lock_guard<std::mutex> lock(stream.messageMutex);
    if (!stream.partialLine.empty()) {
        stream.lastMessage = stream.partialLine;
    }
}

std::string lastMessage(VideoStream &stream) {
    std::lock_guard<std::mutex> lock(stream.messageMutex);
    return stream.lastMessage;
}

// A word as a shell would need it, for the --verbose line only: the command is never run
// through one.
std::string quotedForShow(const std::string &word) {
    if (!word.empty() && word.find_first_of(" \t\n'\"\\$`;&|<>()*?[]{}#~!") == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::vector<std::string> ffmpegCommand(VideoStream &stream, const StreamSettings &settings,
                                       VideoContainer container) {
    long numerator = 60;
    long denominator = 1;
    rateFraction(settings.fps, numerator, denominator);
    // RGB pictures carry GL's alpha as their fourth byte, which the PNG files drop too: "rgb0"
    // says it is none (as alpha, a GIF would make the pixels of alpha 0 clear).
    const std::string size = std::to_string(settings.width) + "x" + std::to_string(settings.height);
    const std::string rate = std::to_string(numerator) + "/" + std::to_string(denominator);
    std::vector<std::string> words = {
        "ffmpeg",      "-hide_banner", "-nostdin",   "-nostats", "-loglevel",
        "error",       "-f",           "rawvideo",   "-pix_fmt", stream.planes ? "yuv420p" : "rgb0",
        "-video_size", size,           "-framerate", rate,       "-i",
        "pipe:0"};
    if (!settings.soundFile.empty()) {
        // The sound's span from its file, seeked and cut by ffmpeg itself: the pictures' first
        // frame at its start, and silence after the file's end for as long as the frames go on
        // (the frames read silence there too). Its codec before the encoding's words, so that
        // --ffmpeg-args may choose another.
        char start[32];
        char length[32];
        std::snprintf(start, sizeof start, "%.6f", settings.soundStart);
        std::snprintf(length, sizeof length, "%.6f", settings.soundSeconds);
        words.insert(words.end(),
                     {"-ss", start, "-t", length, "-i", "file:" + settings.soundFile, "-map", "0:v",
                      "-map", "1:a", "-af", std::string("apad=whole_dur=") + length, "-c:a",
                      container == VideoContainer::webm ? "libopus" : "aac"});
    }
    const std::vector<std::string> encoding =
        settings.customArguments ? settings.arguments : defaultEncodingArguments(container);
    words.insert(words.end(), encoding.begin(), encoding.end());
    // "file:" keeps a name with a colon from being read as a protocol.
    words.insert(words.end(),
                 {"-f", containerName(container)->format, "-y", "file:" + stream.temporary});
    return words;
}

#ifdef _WIN32
// One word of a Windows command line, quoted as the C runtime's parser reads it back.
std::string quotedForWindows(const std::string &word) {
    if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) {
        return word;
    }
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

// Starts ffmpeg on PATH with pipes for its standard input and error; false with reason set.
bool startFfmpeg(VideoStream &stream, const std::vector<std::string> &words, std::string &reason) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childErrors = nullptr;
    if (!CreatePipe(&childInput, &stream.input, &inherit, 1 << 20) ||
        !CreatePipe(&stream.errors, &childErrors, &inherit, 0)) {
        reason = "cannot make a pipe: Windows error " + std::to_string(GetLastError());
        return false;
    }
    SetHandleInformation(stream.input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(stream.errors, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing =
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    std::string line;
    for (const std::string &word : words) {
        line += (line.empty() ? "" : " ") + quotedForWindows(word);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = nothing;
    startup.hStdError = childErrors;
    PROCESS_INFORMATION created = {};
    // No console of ours: Ctrl-C and the console's closing reach the viewer alone, which ends
    // ffmpeg itself before it removes the temporary.
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &created);
    const DWORD error = GetLastError();
    CloseHandle(childInput);
    CloseHandle(childErrors);
    if (nothing != INVALID_HANDLE_VALUE) {
        CloseHandle(nothing);
    }
    if (!started) {
        reason = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                     ? "ffmpeg.exe was not found on PATH (install ffmpeg and add its folder "
                       "to PATH)"
                     : "Windows error " + std::to_string(error);
        return false;
    }
    CloseHandle(created.hThread);
    stream.process = created.hProcess;
    return true;
}

// Waits for ffmpeg to end; its exit status, or -1 with reason set.
int waitForFfmpeg(VideoStream &stream, std::string &reason) {
    WaitForSingleObject(stream.process, INFINITE);
    forgetHelperProcess();
    DWORD code = 1;
    GetExitCodeProcess(stream.process, &code);
    CloseHandle(stream.process);
    stream.process = nullptr;
    if (code != 0) {
        reason = "it exited with status " + std::to_string(code);
        return static_cast<int>(code);
    }
    return 0;
}

void stopFfmpeg(VideoStream &stream) {
    if (stream.process != nullptr) {
        TerminateProcess(stream.process, 1);
    }
}
#else
// Starts ffmpeg on PATH with pipes for its standard input and error; false with reason set.
bool startFfmpeg(VideoStream &stream, const std::vector<std::string> &words, std::string &reason) {
    int input[2] = {-1, -1};
    int errors[2] = {-1, -1};
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0) {
        reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        closeDescriptor(input[0]);
        closeDescriptor(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own: Ctrl-C at the terminal reaches the viewer alone, which ends
    // ffmpeg itself before it removes the temporary. A broken pipe is ffmpeg's to die of, as
    // it expects; the viewer ignores it.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    std::vector<char *> argv;
    argv.reserve(words.size() + 1);
    for (const std::string &word : words) {
        argv.push_back(const_cast<char *>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(input[0]);
    close(errors[1]);
    stream.input = input[1];
    stream.errors = errors[0];
    if (error != 0) {
        reason = std::strerror(error);
        if (error == ENOENT) {
            reason += " (ffmpeg is not installed or not on PATH; Debian's package is ffmpeg)";
        }
        return false;
    }
    stream.process = pid;
    return true;
}

// Waits for ffmpeg to end; its exit status, or -1 with reason set.
int waitForFfmpeg(VideoStream &stream, std::string &reason) {
    siginfo_t info = {};
    // Waited for but not reaped first: until it is, its id cannot be another process's, so an
    // ending signal meanwhile may still kill it safely.
    while (waitid(P_PID, static_cast<id_t>(stream.process), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    forgetHelperProcess();
    int status = 0;
    pid_t reaped = -1;
    do {
        reaped = waitpid(stream.process, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    stream.process = -1;
    if (reaped < 0) {
        // Reaped by the handler of an ending signal, which is ending the viewer.
        waitIfEnding();
        reason = std::string("cannot wait for it: ") + std::strerror(errno);
        return -1;
    }
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) != 0) {
            reason = "it exited with status " + std::to_string(WEXITSTATUS(status));
        }
        return WEXITSTATUS(status);
    }
    reason = std::string("it was ended by signal ") + std::to_string(WTERMSIG(status));
    return -1;
}

void stopFfmpeg(VideoStream &stream) {
    if (stream.process > 0) {
        kill(stream.process, SIGKILL);
    }
}
#endif

bool ffmpegRunning(VideoStream &stream) {
#ifdef _WIN32
    return stream.process != nullptr;
#else
    return stream.process > 0;
#endif
}

// Closes ffmpeg's input, waits for it to end and for its messages; false with problem set to
// what it said when it did not end well.
bool endFfmpeg(VideoStream &stream, std::string &problem) {
    closeDescriptor(stream.input);
    std::string reason;
    const int status = ffmpegRunning(stream) ? waitForFfmpeg(stream, reason) : -1;
    if (stream.errorReader.joinable()) {
        stream.errorReader.join();
    }
    closeDescriptor(stream.errors);
    if (status == 0) {
        return true;
    }
    // Ended by the handler of an ending signal, which removes the temporary and ends the
    // viewer: nothing failed that needs saying.
    waitIfEnding();
    const std::string said = lastMessage(stream);
    problem = "ffmpeg could not make '" + stream.output + "': " + (said.empty() ? reason : said);
    return false;
}

void removeTheTemporary(VideoStream &stream) {
    if (!stream.temporary.empty()) {
        removeTemporary(stream.slot, stream.temporary);
        stream.temporary.clear();
    }
}

bool openVideo(VideoStream &stream, const StreamSettings &settings, VideoContainer container,
               std::string &problem) {
    if (container == VideoContainer::gif) {
        // GIF keeps each frame's delay in whole hundredths of a second, and players take a
        // delay under 2 for 10: other rates do not play as asked, which is said.
        const double hundredths = 100.0 / settings.fps;
        if (hundredths < 2.0 - 1e-9 || std::fabs(hundredths - std::round(hundredths)) > 1e-6) {
            std::fprintf(stderr,
                         "shader-viewer: warning: a GIF counts its frames' delays in whole "
                         "hundredths of a second, 2 or more: '%s' will not play at --fps %g "
                         "(50, 25 or 20 would)\n",
                         settings.output.c_str(), settings.fps);
        }
    }
    stream.temporary = temporaryName(settings.output);
    const std::vector<std::string> words = ffmpegCommand(stream, settings, container);
    if (settings.verbose) {
        std::string line;
        for (const std::string &word : words) {
            line += (line.empty() ? "" : " ") + quotedForShow(word);
        }
        std::fprintf(stderr, "shader-viewer: %s\n", line.c_str());
    }
    // Until ffmpeg is recorded, an ending signal waits for it (beginHelperStart), and it
    // cannot be handled on this thread, which would then wait for itself.
    blockEndingSignals();
    beginHelperStart();
    std::FILE *file = createTemporary(stream.temporary, stream.slot);
    if (file == nullptr) {
        problem = "cannot write '" + settings.output + "': " + std::strerror(errno);
        stream.temporary.clear();
        recordHelperProcess(0);
        unblockEndingSignals();
        return false;
    }
    std::fclose(file);
    std::string reason;
    const bool started = startFfmpeg(stream, words, reason);
#ifdef _WIN32
    recordHelperProcess(started ? reinterpret_cast<std::intptr_t>(stream.process) : 0);
#else
    recordHelperProcess(started ? static_cast<std::intptr_t>(stream.process) : 0);
#endif
    unblockEndingSignals();
    if (!started) {
        problem = "cannot run ffmpeg to make '" + settings.output + "': " + reason;
        closeDescriptor(stream.input);
        closeDescriptor(stream.errors);
        removeTheTemporary(stream);
        return false;
    }
    try {
        stream.errorReader = std::thread(readErrors, std::ref(stream));
    } catch (const std::system_error &error) {
        problem = "cannot start a thread to read ffmpeg's messages: " + std::string(error.what());
        stopFfmpeg(stream);
        endFfmpeg(stream, reason);
        removeTheTemporary(stream);
        return false;
    }
    return true;
}

// One picture, bottom row first, as 4:2:0 planes (Y, Cb, Cr, top row first) in stream.scratch:
// two rows at a time, each pair's chroma from the four pixels of each 2 x 2 block.
void toPlanes(VideoStream &stream, const unsigned char *pixels) {
    const auto width = static_cast<size_t>(stream.width);
    const auto height = static_cast<size_t>(stream.height);
    const size_t chromaWidth = (width + 1) / 2;
    unsigned char *luma = stream.scratch.data();
    unsigned char *blue = luma + width * height;
    unsigned char *red = blue + chromaWidth * ((height + 1) / 2);
    const auto lumaOf = [](const unsigned char *p) {
        return static_cast<unsigned char>(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
    };
    for (size_t y = 0; y < height; y += 2) {
        // The stream's row y is GL's row height - 1 - y; a last row of an odd height pairs
        // with itself.
        const unsigned char *top = pixels + (height - 1 - y) * width * 4;
        const unsigned char *bottom = y + 1 < height ? top - width * 4 : top;
        unsigned char *lumaTop = luma + y * width;
        unsigned char *lumaBottom = y + 1 < height ? lumaTop + width : nullptr;
        unsigned char *cb = blue + (y / 2) * chromaWidth;
        unsigned char *cr = red + (y / 2) * chromaWidth;
        for (size_t x = 0; x < width; x += 2) {
            const size_t right = x + 1 < width ? x + 1 : x;
            const unsigned char *a = top + 4 * x;
            const unsigned char *b = top + 4 * right;
            const unsigned char *c = bottom + 4 * x;
            const unsigned char *d = bottom + 4 * right;
            lumaTop[x] = lumaOf(a);
            if (x + 1 < width) {
                lumaTop[x + 1] = lumaOf(b);
            }
            if (lumaBottom != nullptr) {
                lumaBottom[x] = lumaOf(c);
                if (x + 1 < width) {
                    lumaBottom[x + 1] = lumaOf(d);
                }
            }
            const int r = (a[0] + b[0] + c[0] + d[0] + 2) >> 2;
            const int g = (a[1] + b[1] + c[1] + d[1] + 2) >> 2;
            const int bl = (a[2] + b[2] + c[2] + d[2] + 2) >> 2;
            // The offset keeps the sums positive, so the shift rounds down as a division would.
            cb[x / 2] =
                static_cast<unsigned char>((-38 * r - 74 * g + 112 * bl + 128 + 128 * 256) >> 8);
            cr[x / 2] =
                static_cast<unsigned char>((112 * r - 94 * g - 18 * bl + 128 + 128 * 256) >> 8);
        }
    }
}

} // namespace

VideoContainer videoContainerOf(const std::string &name) {
    for (const ContainerName &container : containerNames) {
        if (endsWithIgnoringCase(name, container.extension)) {
            return container.container;
        }
    }
    return VideoContainer::none;
}

bool isStandardOutputStream(const std::string &name) {
    return name == "-";
}

const char *videoExtensions() {
    return ".mp4, .webm, .mkv, .mov or .gif";
}

bool splitArguments(const std::string &text, std::vector<std::string> &words,
                    std::string &problem) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
            continue;
        }
        inWord = true;
        if (c == '\\') {
            if (i + 1 == text.size()) {
                problem = "a backslash at the end";
                return false;
            }
            word += text[++i];
        } else if (c == '\'') {
            const size_t end = text.find('\'', i + 1);
            if (end == std::string::npos) {
                problem = "a ' is not closed";
                return false;
            }
            word += text.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < text.size() && text[j] != '"'; ++j) {
                if (text[j] == '\\' && j + 1 < text.size() &&
                    (text[j + 1] == '"' || text[j + 1] == '\\')) {
                    ++j;
                }
                word += text[j];
            }
            if (j >= text.size()) {
                problem = "a \" is not closed";
                return false;
            }
            i = j;
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return true;
}

std::vector<std::string> defaultEncodingArguments(VideoContainer container) {
    // x264 starts one and a half threads per core by itself. llvmpipe splits every frame among
    // one thread per core and waits for the slowest, so threads beyond the cores' share delay
    // the drawing: 360 frames at 500 x 500 on 15 cores took 0.79 of the time to PNG files with
    // x264's own count, 0.90 with 8 threads or 4 (one run, AB BA ..., medians).
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const std::string threads = std::to_string(cores / 2);
    std::vector<std::string> h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p",
                                     "-crf", "18",      "-threads", threads};
    switch (container) {
    case VideoContainer::mp4:
    case VideoContainer::mov:
        // The index at the front, so that a browser plays the file before it has all of it.
        h264.insert(h264.end(), {"-movflags", "+faststart"});
        return h264;
    case VideoContainer::mkv:
        return h264;
    case VideoContainer::webm:
        // Constant quality; libvpx's slowest settings are its defaults, a few times slower for
        // little gain on pictures like these.
        return {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p",   "-crf", "31",        "-b:v",
                "0",    "-row-mt",    "1",        "-deadline", "good", "-cpu-used", "4"};
    case VideoContainer::gif:
        // GIF holds 256 colours a frame: a palette made from the frames themselves keeps a
        // shader's gradients far better than a fixed one.
        return {"-vf", "split[frames][copy];[copy]palettegen[palette];[frames][palette]paletteuse"};
    case VideoContainer::none:
        break;
    }
    return {};
}

bool defaultEncodingNeedsEvenSize(VideoContainer container) {
    return container == VideoContainer::mp4 || container == VideoContainer::mov ||
           container == VideoContainer::mkv;
}

bool reserveStandardOutput(std::string &problem) {
    std::fflush(stdout);
#ifdef _WIN32
    const int kept = _dup(1);
    if (kept < 0 || _dup2(2, 1) != 0) {
        problem =
            std::string("cannot keep standard output for the stream: ") + std::strerror(errno);
        return false;
    }
    _setmode(kept, _O_BINARY);
    videoStream().reservedOutput = reinterpret_cast<HANDLE>(_get_osfhandle(kept));
#else
    const int kept = fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (kept < 0 || dup2(2, 1) < 0) {
        problem =
            std::string("cannot keep standard output for the stream: ") + std::strerror(errno);
        return false;
    }
    videoStream().reservedOutput = kept;
#endif
    return true;
}

VideoStream &videoStream() {
    return runPart<VideoStream>();
}

bool openStream(const StreamSettings &settings, std::string &problem) {
    VideoStream &stream = videoStream();
    stream.width = settings.width;
    stream.height = settings.height;
    stream.verbose = settings.verbose;
    stream.output = settings.output;
    stream.lastMessage.clear();
    stream.partialLine.clear();
    const size_t pixels =
        static_cast<size_t>(settings.width) * static_cast<size_t>(settings.height);
    const size_t chroma = static_cast<size_t>((settings.width + 1) / 2) *
                          static_cast<size_t>((settings.height + 1) / 2);
    const VideoContainer container = videoContainerOf(settings.output);
    stream.toStandardOutput = isStandardOutputStream(settings.output);
    stream.planes =
        stream.toStandardOutput || (!settings.customArguments && container != VideoContainer::gif);
    stream.scratch.resize(stream.planes ? pixels + 2 * chroma : pixels * 4);
    if (stream.toStandardOutput) {
        stream.input = stream.reservedOutput;
        long numerator = 60;
        long denominator = 1;
        rateFraction(settings.fps, numerator, denominator);
        char header[128];
        const int length =
            std::snprintf(header, sizeof header, "YUV4MPEG2 W%d H%d F%ld:%ld Ip A1:1 C420jpeg\n",
                          settings.width, settings.height, numerator, denominator);
        std::string reason;
        if (stream.input == noDescriptor) {
            problem = "standard output was not kept for the stream";
            return false;
        }
        if (!writeAll(stream.input, reinterpret_cast<const unsigned char *>(header),
                      static_cast<size_t>(length), reason)) {
            problem = "cannot write the Y4M stream to standard output: " + reason;
            return false;
        }
        stream.open = true;
        return true;
    }
    if (!openVideo(stream, settings, container, problem)) {
        return false;
    }
    stream.open = true;
    return true;
}

bool writeStreamFrame(VideoStream &stream, const unsigned char *pixels, std::string &problem) {
    std::string reason;
    if (stream.toStandardOutput) {
        toPlanes(stream, pixels);
        static const unsigned char frameMark[] = {'F', 'R', 'A', 'M', 'E', '\n'};
        if (!writeAll(stream.input, frameMark, sizeof frameMark, reason) ||
            !writeAll(stream.input, stream.scratch.data(), stream.scratch.size(), reason)) {
            problem = "cannot write the Y4M stream to standard output: " + reason;
            return false;
        }
        return true;
    }
    if (stream.planes) {
        toPlanes(stream, pixels);
    } else {
        // GL's first row is the bottom one; ffmpeg reads the top one first.
        const size_t stride = static_cast<size_t>(stream.width) * 4;
        for (int y = 0; y < stream.height; ++y) {
            std::memcpy(stream.scratch.data() + static_cast<size_t>(y) * stride,
                        pixels + static_cast<size_t>(stream.height - 1 - y) * stride, stride);
        }
    }
    if (writeAll(stream.input, stream.scratch.data(), stream.scratch.size(), reason)) {
        return true;
    }
    // Ended by the handler of an ending signal, which removes the temporary and ends the
    // viewer: nothing failed that needs saying.
    waitIfEnding();
    // ffmpeg has stopped reading: most likely it failed, and says why.
    if (!endFfmpeg(stream, problem)) {
        return false;
    }
    problem = "cannot send the pictures to ffmpeg for '" + stream.output + "': " + reason;
    return false;
}

bool finishStream(std::string &problem) {
    VideoStream &stream = videoStream();
    if (!stream.open) {
        return true;
    }
    stream.open = false;
    if (stream.toStandardOutput) {
        // Written unbuffered, and closed as the process ends (on Windows the C runtime owns
        // the handle).
        stream.input = noDescriptor;
        return true;
    }
    if (!endFfmpeg(stream, problem)) {
        removeTheTemporary(stream);
        return false;
    }
    std::error_code error;
    renameTemporary(stream.slot, stream.temporary, stream.output, error);
    stream.temporary.clear();
    if (error) {
        problem = "cannot write '" + stream.output + "': " + error.message();
        return false;
    }
    return true;
}

void abandonStream() {
    VideoStream &stream = videoStream();
    if (!stream.open) {
        return;
    }
    stream.open = false;
    if (stream.toStandardOutput) {
        return;
    }
    stopFfmpeg(stream);
    std::string ignored;
    endFfmpeg(stream, ignored);
    removeTheTemporary(stream);
}
