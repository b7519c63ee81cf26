// Frames without a display, straight to video, and split across runs: the real binary with no
// X display in its environment (the context through EGL), so these tests need no Xvfb. What
// the files hold is read back with libpng and Debian's ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "png_file.h"
#include "process.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// The phong pair draws the pictures that are compared with one another. The counter pair serves
// where a frame's own number must be read back from its pixels, or where the shaders need only be
// valid.
const std::string phongVert = examplePath("phong.vert");
const std::string phongFrag = examplePath("phong.frag");
const std::string counterVert = fixturePath("green.vert");
const std::string counterFrag = fixturePath("counter.frag");

// No display to open, and Mesa's software renderer as on the test display.
const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY",
                                            "LIBGL_ALWAYS_SOFTWARE=1"};

// Each test here that needs an exit status and both output streams goes through this. The binary's
// own path is put in front of args as argv[0], and a run gets two minutes unless the caller says
// otherwise.
Outcome run(const std::vector<std::string> &args, std::vector<std::string> env = {},
            int timeoutMs = 120000) {
    std::vector<std::string> argv = {SV_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // env is a by-value parameter, so adding the no-display entries changes this copy and leaves a
    // caller's list, such as noEgl, as it was for the next run.
    env.insert(env.begin(), noDisplay.begin(), noDisplay.end());
    return runToEnd(SV_BINARY, argv, env, timeoutMs);
}

// Makes one shell word of any text. Between single quotes the shell takes everything literally but
// the quote itself, so a quote closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. An empty word becomes '', which is still an argument.
std::string shellQuoted(const std::string &word) {
    std::string text = "'";
    for (const char c : word) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

// What ffprobe says of a file's first video stream, counting its frames by decoding them.
std::map<std::string, std::string> probe(const std::string &path) {
    int status = 0;
    // With noprint_wrappers ffprobe prints bare key=value lines without section headers, which is
    // the form the loop below takes apart.
    const std::string text = commandOutput(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,r_frame_rate,avg_frame_rate,nb_read_frames,pix_fmt "
        "-of default=noprint_wrappers=1 " +
            shellQuoted(path),
        &status);
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The split is at the first equals sign, so a value that holds another one stays whole:
        // r_frame_rate=25/1 gives the key r_frame_rate and the value 25/1. A line without the sign
        // is passed over.
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    // A failed ffprobe does not stop the test here. The fields it did not print read as empty
    // strings through operator[], so the callers' comparisons fail on them.
    if (status != 0) {
        fields["error"] = "ffprobe exited with " + std::to_string(status);
    }
    return fields;
}

// Frame n of a video or stream, decoded by ffmpeg to a PNG file and read back.
Image decodedFrame(const std::string &path, int n, const std::string &dir,
                   const std::string &inputFormat = "") {
    // The name depends on n alone, so decoding frame 12 of several clips into one directory writes
    // the same file again. The -y below lets ffmpeg overwrite it without asking.
    const std::string picture = dir + "/decoded-" + std::to_string(n) + ".png";
    int status = 0;
    // The select filter passes the frame whose number, counted from 0, equals n. Its comma needs a
    // backslash because a bare comma would start the next filter, and the single quotes keep the
    // shell from taking that backslash away. An empty inputFormat leaves ffmpeg to work out the
    // format from the file.
    commandOutput("ffmpeg -v error " + (inputFormat.empty() ? "" : "-f " + inputFormat + " ") +
                      "-i " + shellQuoted(path) + " -vf 'select=eq(n\\," + std::to_string(n) +
                      ")' -frames:v 1 -pix_fmt rgb24 -y " + shellQuoted(picture) + " 2>&1",
                  &status);
    return readPng(picture).image;
}

// The mean difference of two pictures of one size over all channels, 1000 if the sizes differ.
double meanDifference(const Image &a, const Image &b) {
    // The empty check also keeps the division below from being by zero when both pictures failed
    // to load and so agree in size. 1000 lies above any mean that 8-bit levels can reach (255), so
    // it fails every tolerance used here.
    if (a.width != b.width || a.height != b.height || a.empty()) {
        return 1000.0;
    }
    double sum = 0.0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = a.at(x, y);
            const Rgb q = b.at(x, y);
            // Absolute values keep a pixel that is too bright from cancelling one that is too
            // dark.
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    // Three channels for each pixel: in a 2 x 1 picture with a single channel off by 6 the mean is
    // 6 / (3 * 2 * 1) = 1 level. The 3.0 makes the whole product a double.
    return sum / (3.0 * a.width * a.height);
}

// The frame as a PNG file renders it, for comparison with the videos.
Image pngFrame(long frame, const std::string &dir, const std::string &size) {
    // The reference lies in the caller's directory beside the clips, under a name of its own:
    // frame 12 becomes reference-12.png.
    const std::string path = dir + "/reference-" + std::to_string(frame) + ".png";
    const Outcome made = run(
        {"--frame", std::to_string(frame), "--size", size, "--output", path, phongVert, phongFrag});
    // An ASSERT would not compile here, since it returns without a value and this function returns
    // an Image. After a failure the caller goes on with whatever readPng gives.
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return readPng(path).image;
}

// Callers compare the result with literal lists in string order, where 14.png comes before 2.png.
std::vector<std::string> namesOf(const std::string &dir) {
    return filesIn(dir);
}

// Three runs without a display: a sequence of files, a verbose check that must name EGL and the
// display that could not be opened, and a check that fails on a shader.
TEST(FramesAnywhere, WithoutADisplayFramesAndCheckNeedNoXAndSayHowUnderVerbose) {
    TempDir dir;
    // Both ends of the range count, so 3:5 makes three files, and %d puts in the frame's number
    // rather than a count from 0.
    const Outcome frames =
        run({"--frames", "3:5", "--output", dir.path + "/%d.png", counterVert, counterFrag});
    ASSERT_EQ(frames.exitCode, 0) << frames.err;
    EXPECT_EQ(frames.err, "");
    EXPECT_EQ(frames.out, "");
    EXPECT_EQ(namesOf(dir.path), (std::vector<std::string>{"3.png", "4.png", "5.png"}));
    // The middle file shows that the number in the name is the number the shader was given: frame
    // 4 has red 0 and blue 4, so 256 * 0 + 4 = 4.
    const PngFile png = readPng(dir.path + "/4.png");
    ASSERT_TRUE(png.complete);
    // counter.frag shows time as 256 * red + blue.
    EXPECT_EQ(256 * png.image.at(250, 250).r + png.image.at(250, 250).b, 4);

    // The GLUT options stand after the shaders here and must still be taken as options, also when
    // no window is opened.
    const Outcome verbose =
        run({"--verbose", "--check", counterVert, counterFrag, "-iconic", "-display", ":0"});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    // rfind with position 0 can match at the start of the text alone, so a result of 0 means that
    // the message begins with these words. The version details after llvmpipe are left open, as
    // they change with the driver.
    EXPECT_EQ(verbose.err.rfind("shader-viewer: OpenGL through EGL, Mesa's surfaceless platform "
                                "(no X display: cannot open ':0'): llvmpipe",
                                0),
              0u)
        << verbose.err;
    EXPECT_NE(verbose.err.find("(Compatibility Profile)"), std::string::npos) << verbose.err;

    // A shader that does not compile is status 1, as against 2 for bad usage, and the message
    // gives the file's path followed by a colon.
    const Outcome broken = run({"--check", fixturePath("broken.vert"), counterFrag});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.err.find(fixturePath("broken.vert") + ":"), std::string::npos) << broken.err;
}

TEST(FramesAnywhere, NoUsableEglIsOneLineAndStatus1) {
    TempDir dir;
    // libglvnd finds no EGL driver through a list that names none.
    const std::vector<std::string> noEgl = {"__EGL_VENDOR_LIBRARY_FILENAMES=" + dir.path +
                                            "/none.json"};
    // Rendering and checking both need a context, so both must fail in the same way.
    for (const std::vector<std::string> &mode :
         {std::vector<std::string>{"--frame", "1", "--output", dir.path + "/x.png"},
          std::vector<std::string>{"--check"}}) {
        SCOPED_TRACE(mode[0]);
        std::vector<std::string> args = mode;
        args.insert(args.end(), {phongVert, phongFrag});
        const Outcome outcome = run(args, noEgl);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err.rfind("shader-viewer: cannot make an OpenGL context through EGL "
                                    "(no X display: DISPLAY is not set): ",
                                    0),
                  0u)
            << outcome.err;
        // Exactly one newline: the reason EGL gives may vary in wording, but it must not spread
        // over more lines.
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(namesOf(dir.path).empty());
}

// Each bad use once: the usage line, one problem, status 2, and no context made (EGL is
// broken here, so trying would be status 1) and nothing written.
TEST(FramesAnywhere, BadUseIsAUsageErrorBeforeAnyContext) {
    TempDir dir;
    const std::string video = dir.path + "/clip.mp4";
    const std::string pngs = dir.path + "/%03d.png";
    // problem is the text after the last "shader-viewer: ", without its newline. The loop adds the
    // usage lines around it.
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{"--frames", "0:9", "--output", pngs, "--ffmpeg-args", "-crf 20"},
         "--ffmpeg-args goes with a video --output (.mp4, .webm, .mkv, .mov or .gif)"},
        {{"--frames", "0:9", "--output", pngs, "--shard", "3/3"},
         "bad value for --shard: '3/3' (I counts from 0: 0 <= I < N)"},
        {{"--frames", "0:9", "--output", pngs, "--shard", "0/0"},
         "bad value for --shard: '0/0' (N, the number of runs, is 1 or more)"},
        {{"--frames", "0:9:0", "--output", pngs},
         "bad value for --frames: '0:9:0' (STEP, the third number, is a whole number from 1 to "
         "16777216)"},
        {{"--frame", "9", "--output", video},
         "--output '" + video + "' is a video: it needs --frames, not --frame"},
    };
    const std::vector<std::string> noEgl = {"__EGL_VENDOR_LIBRARY_FILENAMES=" + dir.path +
                                            "/none.json"};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {phongVert, phongFrag});
        const Outcome outcome = run(args, noEgl);
        EXPECT_EQ(outcome.exitCode, 2);
        // The whole of standard error is compared, so a second complaint or a warning would fail
        // the case as well.
        EXPECT_EQ(outcome.err, "usage: shader-viewer [GLUT options] [OPTIONS] VERTEX_SHADER "
                               "FRAGMENT_SHADER\n       shader-viewer [GLUT options] [OPTIONS] "
                               "FRAGMENT_SHADER\nshader-viewer: " +
                                   c.problem + "\n");
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_TRUE(namesOf(dir.path).empty());
}

// Each container is made from the same 24 frames, then checked twice: its stream facts through
// ffprobe, and one decoded frame against a PNG file of that frame.
TEST(FramesAnywhere, VideosHoldEveryFrameAtTheirSizeAndRate) {
    TempDir dir;
    struct Case {
        const char *name;
        const char *codec;
        const char *pixelFormat;
        // The mean difference allowed from the PNG file of the same frame, in levels.
        double tolerance;
    };
    const Case cases[] = {
        {"clip.mp4", "h264", "yuv420p", 2.0},
        {"clip.mkv", "h264", "yuv420p", 2.0},
        {"clip.mov", "h264", "yuv420p", 2.0},
        {"clip.webm", "vp9", "yuv420p", 3.0},
        // A palette of the frames' own colours: the dithering moves pixels by a few levels.
        {"clip.gif", "gif", "bgra", 4.0},
    };
    const std::string size = "320x240";
    // One reference serves all the clips, as they share its size. It is rendered without --fps
    // while the clips use 25, so the comparison relies on the picture following the frame number
    // and not the rate.
    const Image frame12 = pngFrame(12, dir.path, size);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path + "/" + c.name;
        // 25 frames a second: a GIF counts its delays in hundredths of a second.
        const Outcome made = run({"--frames", "0:23", "--fps", "25", "--size", size, "--output",
                                  path, phongVert, phongFrag});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(made.err, "") << "no progress off a terminal, and ffmpeg quiet";
        // Not const, because operator[] adds an empty entry for a key that ffprobe did not print.
        std::map<std::string, std::string> fields = probe(path);
        EXPECT_EQ(fields["codec_name"], c.codec);
        EXPECT_EQ(fields["width"], "320");
        EXPECT_EQ(fields["height"], "240");
        EXPECT_EQ(fields["pix_fmt"], c.pixelFormat);
        EXPECT_EQ(fields["nb_read_frames"], "24");
        EXPECT_EQ(fields["r_frame_rate"], "25/1");
        EXPECT_EQ(fields["avg_frame_rate"], "25/1");
        // The right frame, the right way up, in the right colours.
        EXPECT_LT(meanDifference(decodedFrame(path, 12, dir.path), frame12), c.tolerance);
    }
    // No name with the mark of a temporary file may be left once the runs have succeeded.
    for (const std::string &name : namesOf(dir.path)) {
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
    // A rate a GIF cannot keep is said, not rounded in silence.
    const std::string gif = dir.path + "/fast.gif";
    // Without --fps the rate is 60, which would need a delay of 100 / 60 = 1.67 hundredths: not
    // whole, and under 2. The suggested 50, 25 and 20 give delays of 2, 4 and 5.
    const Outcome fast =
        run({"--frames", "0:5", "--size", size, "--output", gif, phongVert, phongFrag});
    ASSERT_EQ(fast.exitCode, 0) << fast.err;
    EXPECT_EQ(fast.err, "shader-viewer: warning: a GIF counts its frames' delays in whole "
                        "hundredths of a second, 2 or more: '" +
                            gif + "' will not play at --fps 60 (50, 25 or 20 would)\n");
}

TEST(FramesAnywhere, Y4mOnStandardOutputDecodesAndCarriesNothingElse) {
    TempDir dir;
    // Both sides are odd on purpose. With 4:2:0 the colour planes have half the size rounded up,
    // here 161 x 101, and a plane rounded down would put the following frames out of step.
    const Outcome streamed = run({"--frames", "0:4", "--size", "321x201", "--fps", "29.97",
                                  "--output", "-", phongVert, phongFrag});
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
    EXPECT_EQ(streamed.err, "");
    // The rate stands in the header as a fraction, 29.97 as 2997:100, and the first FRAME line
    // must follow at once. Any stray text on standard output would break this or the decoding
    // below.
    EXPECT_EQ(streamed.out.rfind("YUV4MPEG2 W321 H201 F2997:100 Ip A1:1 C420jpeg\nFRAME\n", 0), 0u);
    const std::string path = dir.path + "/stream.y4m";
    std::ofstream(path, std::ios::binary) << streamed.out;
    std::map<std::string, std::string> fields = probe(path);
    EXPECT_EQ(fields["codec_name"], "rawvideo");
    EXPECT_EQ(fields["width"], "321");
    EXPECT_EQ(fields["height"], "201");
    EXPECT_EQ(fields["nb_read_frames"], "5");
    EXPECT_EQ(fields["r_frame_rate"], "2997/100");
    // 4:2:0 keeps the picture within a level or two.
    EXPECT_LT(meanDifference(decodedFrame(path, 3, dir.path), pngFrame(3, dir.path, "321x201")),
              1.5);

    // The link log of a pair that does not link goes to standard error, not into the stream.
    const Outcome broken =
        run({"--frames", "0:4", "--output", "-", counterVert, fixturePath("unmatched.frag")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find("InfoLog:"), std::string::npos) << broken.err;
}

TEST(FramesAnywhere, StepsNameTheFramesByTheirNumbersAndShardsTogetherEqualOneRun) {
    struct Case {
        std::string frames;
        int shards;
    };
    // The cases divide differently: 30 frames fall evenly on 3 shards, 10 frames on 4 shards do
    // not, one frame leaves one of 2 shards idle, and 10 frames leave 6 of 16 idle. An idle shard
    // must still end with status 0 and say nothing.
    const Case cases[] = {{"0:29", 3}, {"3:40:4", 4}, {"7:7", 2}, {"0:9", 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frames + " in " + std::to_string(c.shards));
        // New directories for each case, so that files of an earlier range cannot turn up in the
        // lists compared below.
        TempDir whole;
        TempDir parts;
        const Outcome one = run(
            {"--frames", c.frames, "--output", whole.path + "/f-%04d.png", phongVert, phongFrag});
        ASSERT_EQ(one.exitCode, 0) << one.err;
        for (int shard = 0; shard < c.shards; ++shard) {
            const Outcome part =
                run({"--frames", c.frames, "--shard",
                     std::to_string(shard) + "/" + std::to_string(c.shards), "--output",
                     parts.path + "/f-%04d.png", phongVert, phongFrag});
            ASSERT_EQ(part.exitCode, 0) << part.err;
            EXPECT_EQ(part.err, "");
        }
        const std::vector<std::string> names = namesOf(whole.path);
        EXPECT_EQ(namesOf(parts.path), names);
        for (const std::string &name : names) {
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both PNG files as text on a
            // failure.
            EXPECT_TRUE(readWholeFile(whole.path + "/" + name) ==
                        readWholeFile(parts.path + "/" + name))
                << name;
        }
        // The last number need not be hit: from 3 in steps of 4 the tenth frame is 39, and the
        // next, 43, is past 40.
        if (c.frames == "3:40:4") {
            EXPECT_EQ(names, (std::vector<std::string>{"f-0003.png", "f-0007.png", "f-0011.png",
                                                       "f-0015.png", "f-0019.png", "f-0023.png",
                                                       "f-0027.png", "f-0031.png", "f-0035.png",
                                                       "f-0039.png"}));
        }
    }
}

// The recipe in docs/frames.md for GNU parallel, run as it stands there (on fewer frames), against
// one run of the same frames.
TEST(FramesAnywhere, TheFramesPagesGnuParallelRecipeWritesWhatOneRunWrites) {
    std::ifstream readme(std::string(SV_SOURCE_DIR) + "/docs/frames.md");
    std::string line;
    std::string recipe;
    while (std::getline(readme, line)) {
        // The first line that begins this way is taken as the recipe, so the page has to keep the
        // command on one line.
        if (line.rfind("parallel shader-viewer ", 0) == 0) {
            recipe = line;
            break;
        }
    }
    ASSERT_FALSE(recipe.empty()) << "no line beginning 'parallel shader-viewer ' in docs/frames.md";
    // The range is part of what the page must say: if it is changed there, this text has to change
    // too, or the test stops here.
    const std::string turn = "--frames 0:359";
    ASSERT_NE(recipe.find(turn), std::string::npos) << recipe;
    recipe.replace(recipe.find(turn), turn.size(), "--frames 0:47");
    TempDir dir;
    // GNU parallel keeps files of its own under HOME, so it gets one inside the temporary
    // directory and leaves the user's alone.
    fs::create_directories(dir.path + "/home");
    // The recipe names the project's examples, from the project root.
    fs::create_directories(dir.path + "/examples");
    fs::copy_file(phongVert, dir.path + "/examples/phong.vert");
    fs::copy_file(phongFrag, dir.path + "/examples/phong.frag");
    // The recipe calls shader-viewer by its bare name, so the directory of the built binary goes
    // first on PATH.
    const std::string bin = fs::path(SV_BINARY).parent_path().string();
    int status = 0;
    // The recipe passes through two shells. Quoted as one word, it reaches the inner sh -c
    // untouched, so its own quotes and wildcards are read there, as they would be at a prompt.
    // Standard error is joined in for the failure message.
    const std::string said =
        commandOutput("cd " + shellQuoted(dir.path) +
                          " && env -u DISPLAY HOME=" + shellQuoted(dir.path + "/home") +
                          " LIBGL_ALWAYS_SOFTWARE=1 PATH=" + shellQuoted(bin) +
                          ":\"$PATH\" sh -c " + shellQuoted(recipe) + " 2>&1",
                      &status);
    ASSERT_EQ(status, 0) << recipe << "\n" << said;
    TempDir whole;
    const Outcome one =
        run({"--frames", "0:47", "--output", whole.path + "/frame-%04d.png", phongVert, phongFrag});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    std::vector<std::string> written;
    for (const std::string &name : namesOf(dir.path)) {
        // The directory also holds home and examples, so the frames are picked out by their
        // prefix.
        if (name.rfind("frame-", 0) == 0) {
            written.push_back(name);
        }
    }
    const std::vector<std::string> names = namesOf(whole.path);
    // 0:47 is 48 frames. The count is checked first because two empty lists would also be equal.
    ASSERT_EQ(names.size(), 48u);
    EXPECT_EQ(written, names);
    for (const std::string &name : names) {
        EXPECT_TRUE(readWholeFile(whole.path + "/" + name) == readWholeFile(dir.path + "/" + name))
            << name;
    }
}

// Runs the binary without a display, standard error on a pseudo-terminal; what it received.
// The progress line counts a video's frames as a sequence's files, and a shard's own share;
// ffmpeg writes nothing on the terminal.
TEST(FramesAnywhere, OnATerminalTheProgressCountsTheRunsOwnFrames) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string last;
    };
    // The second case counts its own share: 0:29:2 is 15 frames, of which one shard in three gets
    // 5. The lines end in \r\n because a terminal puts a carriage return before each newline
    // written to it.
    const Case cases[] = {
        {{"--frames", "0:29", "--output", dir.path + "/clip.mp4"},
         "shader-viewer: frame 30 of 30, 30 frames written, 0:00 left\r\n"},
        {{"--frames", "0:29:2", "--shard", "1/3", "--output", dir.path + "/%d.png"},
         "shader-viewer: frame 5 of 5, 5 files written, 0:00 left\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {phongVert, phongFrag});
        int exitCode = -1;
        const std::string shown = standardErrorOnATerminal(SV_BINARY, args, exitCode, noDisplay);
        EXPECT_EQ(exitCode, 0);
        // The sizes are unsigned, so with a shorter text the subtraction below would wrap round to
        // a huge position and substr would throw.
        ASSERT_GE(shown.size(), c.last.size()) << shown;
        EXPECT_EQ(shown.substr(shown.size() - c.last.size()), c.last) << shown;
        EXPECT_EQ(shown.rfind('\n'), shown.size() - 1) << "one line, redrawn in place: " << shown;
    }
    // Frames 2, 8, 14, 20 and 26: the second of every three of 0, 2, 4, ...
    EXPECT_EQ(namesOf(dir.path), (std::vector<std::string>{"14.png", "2.png", "20.png", "26.png",
                                                           "8.png", "clip.mp4"}));
}

// A program on PATH in ffmpeg's place, for the failures ffmpeg itself cannot be made to have.
std::string fakeFfmpeg(const std::string &dir, const std::string &script) {
    // The script gets a bin directory of its own under dir, and that directory is returned for the
    // caller to put on PATH.
    std::string bin = dir + "/bin";
    fs::create_directories(bin);
    // The stream is a temporary, closed at the end of this statement. Linux refuses to execute a
    // file that is still open for writing, so it must be closed before the viewer starts it.
    std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\n" << script;
    fs::permissions(bin + "/ffmpeg", fs::perms::owner_all);
    return bin;
}

TEST(FramesAnywhere, FfmpegFailingOrMissingIsOneLineWithItsLastMessageAndLeavesNothing) {
    // The fake program lives in one directory and the video goes to another, so that the second
    // can be expected to be empty after each failure.
    TempDir dir;
    TempDir out;
    const std::string video = out.path + "/clip.mp4";
    const std::string quits = fakeFfmpeg(dir.path, "head -c 3000000 >/dev/null\n"
                                                   "echo 'frame=   2 fps=0.0 q=0.0' >&2\n"
                                                   "echo 'No space left on device' >&2\n"
                                                   "exit 1\n");
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string err;
    };
    // The first PATH names a directory that is never made, so no ffmpeg is found. The last keeps
    // /usr/bin and /bin behind the fake one, because the script itself needs head.
    const Case cases[] = {
        {"not on PATH",
         {},
         {"PATH=" + dir.path + "/nowhere"},
         "shader-viewer: cannot run ffmpeg to make '" + video +
             "': No such file or directory (ffmpeg is not installed or not on PATH; Debian's "
             "package is ffmpeg)\n"},
        {"an encoder it has not",
         {"--ffmpeg-args", "-c:v no-such-encoder"},
         {},
         "shader-viewer: ffmpeg could not make '" + video +
             "': Unknown encoder 'no-such-encoder'\n"},
        {"an option it has not",
         {"--ffmpeg-args", "-no-such-option 1"},
         {},
         "shader-viewer: ffmpeg could not make '" + video +
             "': Error splitting the argument list: Option not found\n"},
        {"stopping part-way",
         {},
         {"PATH=" + quits + ":/usr/bin:/bin"},
         "shader-viewer: ffmpeg could not make '" + video + "': No space left on device\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--frames", "0:99", "--output", video};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {phongVert, phongFrag});
        const Outcome outcome = run(args, c.env);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_TRUE(namesOf(out.path).empty()) << testing::PrintToString(namesOf(out.path));
    }
}

// The ending signals at their default action, whatever the test runner's were.
void defaultEndingSignals() {
    // A signal that is ignored stays ignored across exec. Under nohup, for one, the viewer would
    // start with SIGHUP ignored, and the hang-up case would not test its usual behaviour.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
}

// Whether a process whose command line holds text is running.
bool processRunningWith(const std::string &text) {
    // Entries of /proc whose names are all digits are processes, so 4711 is looked at and self is
    // not. The arguments in cmdline are separated by null bytes, so text has to lie within a
    // single argument to be found.
    return std::any_of(fs::directory_iterator("/proc"), fs::directory_iterator(),
                       [&](const fs::directory_entry &entry) {
                           const std::string name = entry.path().filename().string();
                           return name.find_first_not_of("0123456789") == std::string::npos &&
                                  readWholeFile(entry.path().string() + "/cmdline").find(text) !=
                                      std::string::npos;
                       });
}

TEST(FramesAnywhere, AnInterruptedVideoLeavesNothingBehindAndEndsFfmpeg) {
    struct Case {
        const char *name;
        int signal;
    };
    const Case cases[] = {{"Ctrl-C", SIGINT}, {"kill", SIGTERM}, {"a hang-up", SIGHUP}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> env = noDisplay;
        // The range is far longer than the test waits for, so the run is still under way when the
        // signal comes.
        ChildProcess child = spawnProcess(SV_BINARY,
                                          {SV_BINARY, "--frames", "0:100000", "--output",
                                           dir.path + "/clip.mp4", phongVert, phongFrag},
                                          env, defaultEndingSignals);
        // The signal comes once ffmpeg has written part of the file.
        bool written = false;
        // The steady clock is not moved by changes to the system time, so the wait stays within
        // about 30 seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!written && std::chrono::steady_clock::now() < deadline) {
            for (const std::string &name : namesOf(dir.path)) {
                std::error_code error;
                written = written || fs::file_size(dir.path + "/" + name, error) > 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // If nothing was written there is no interrupted video to test, and the viewer's own
        // errors are shown as the likely reason.
        ASSERT_TRUE(written) << readWholeFile(child.stderrPath);
        kill(child.pid, c.signal);
        const int status = waitForExit(child, 20000);
        ASSERT_NE(status, -1) << "still running";
        // The viewer must end by the signal itself and not by an ordinary exit with some status,
        // so that a shell or a script that started it can tell that it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_EQ(readWholeFile(child.stderrPath), "");
        EXPECT_TRUE(namesOf(dir.path).empty()) << testing::PrintToString(namesOf(dir.path));
        // The directory is new for each case, so its path on a command line marks a process of
        // this run and not some other ffmpeg on the machine.
        EXPECT_FALSE(processRunningWith(dir.path)) << "ffmpeg left running";
        // The child's directory goes last, after its standard error has been read for the checks
        // above.
        removeTree(child.dir);
    }
}

} // namespace
