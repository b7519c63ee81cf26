// Live editing on the real binary: --check's statuses and messages, --watch under every way
// editors save, and the plain run, which rereads nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_viewer.h"

namespace {

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool isBluish(Rgb c) {
    return c.b > 200 && c.r < 40 && c.g < 40;
}
bool centreIsGreen(const Image &image) {
    return isGreenish(image.at(250, 250));
}
bool centreIsBlue(const Image &image) {
    return isBluish(image.at(250, 250));
}
bool centreIsRed(const Image &image) {
    return isReddish(image.at(250, 250));
}

// A fragment shader painting one colour, "time" kept active. Every colour gives the same
// length, so that a write in place replaces the whole text.
std::string colourShader(const char *rgb) {
    return std::string("#version 120\n// One colour.\nuniform float time;\nvoid main() {\n"
                       "    gl_FragColor = time >= 0.0 ? vec4(") +
           rgb + ", 1.0) : vec4(1.0);\n}\n";
}
const std::string green = colourShader("0.0, 1.0, 0.0");
const std::string blue = colourShader("0.0, 0.0, 1.0");
// As long as the others, with the semicolon missing.
const std::string broken = colourShader("0.0, 0.0, 1.0").replace(green.rfind(';'), 1, " ");

void writeAll(int fd, const std::string &bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        ASSERT_GT(n, 0);
        done += static_cast<size_t>(n);
    }
}

// The ways editors save. Each leaves the file half written or missing for a moment, as a
// slow disk or a busy machine would, so a viewer that builds too soon builds a broken text.
struct SaveStrategy {
    const char *name;
    void (*save)(const std::string &path, const std::string &content);
};

void PrintTo(const SaveStrategy &strategy, std::ostream *out) {
    *out << strategy.name;
}

void saveInPlace(const std::string &path, const std::string &content) {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    writeAll(fd, content.substr(0, content.size() / 2));
    pause(10);
    writeAll(fd, content.substr(content.size() / 2));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(content.size())), 0);
    close(fd);
}

void saveTruncateThenWrite(const std::string &path, const std::string &content) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    pause(10);
    writeAll(fd, content.substr(0, content.size() / 2));
    pause(10);
    writeAll(fd, content.substr(content.size() / 2));
    close(fd);
}

// As a slow disk, a network file system or a busy machine can leave them: the file empty,
// or missing, for a tenth of a second before its text arrives.
void saveTruncateThenWriteSlowly(const std::string &path, const std::string &content) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    pause(100);
    writeAll(fd, content);
    close(fd);
}

void saveDeleteThenCreateSlowly(const std::string &path, const std::string &content) {
    ASSERT_EQ(unlink(path.c_str()), 0);
    pause(100);
    writeFile(path, content);
}

void saveTemporaryThenRename(const std::string &path, const std::string &content) {
    const std::string temporary = path + ".swp";
    writeFile(temporary, content);
    ASSERT_EQ(std::rename(temporary.c_str(), path.c_str()), 0);
}

void saveDeleteThenCreate(const std::string &path, const std::string &content) {
    ASSERT_EQ(unlink(path.c_str()), 0);
    pause(10);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    writeAll(fd, content);
    close(fd);
}

void touch(const std::string &path) {
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
}

// The lines of standard error that begin with the program's name, start-up's report included.
std::vector<std::string> allStatusLines(const Viewer &viewer) {
    std::vector<std::string> lines;
    const std::string err = viewer.standardError();
    size_t start = 0;
    for (size_t end = err.find('\n'); end != std::string::npos; end = err.find('\n', start)) {
        const std::string line = err.substr(start, end - start);
        if (line.rfind("shader-viewer: ", 0) == 0) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

bool isStartUpLine(const std::string &line) {
    return line.find(" built at start-up: ") != std::string::npos;
}

// The status lines that follow start-up's report: what the watching said.
std::vector<std::string> statusLines(const Viewer &viewer) {
    std::vector<std::string> lines = allStatusLines(viewer);
    if (!lines.empty() && isStartUpLine(lines[0])) {
        lines.erase(lines.begin());
    }
    return lines;
}

bool waitForStatusLines(const Viewer &viewer, size_t count, int timeoutMs = 10000) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (statusLines(viewer).size() >= count) {
            return true;
        }
        pause(20);
    }
    return false;
}

// Waits until standard error holds text: a status line is written before the messages under it.
bool waitForError(const Viewer &viewer, const std::string &text, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (viewer.standardError().find(text) != std::string::npos) {
            return true;
        }
        pause(20);
    }
    return false;
}

// A pair in a fresh directory, the files the test then edits.
struct EditedPair {
    TempDir dir;
    std::string vert = dir.path + "/edited.vert";
    std::string frag = dir.path + "/edited.frag";
    explicit EditedPair(const std::string &fragment) {
        std::filesystem::copy_file(fixturePath("green.vert"), vert);
        writeFile(frag, fragment);
    }
};

class WatchSaveTest : public testing::TestWithParam<SaveStrategy> {};

TEST_P(WatchSaveTest, EachRealChangeIsBuiltOnceABrokenOneKeepsTheLastGoodPictureATouchNothing) {
    const auto save = GetParam().save;
    EditedPair pair(green);
    Viewer viewer({"--watch", pair.vert, pair.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsGreen));

    save(pair.frag, blue);
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture(centreIsBlue));
    EXPECT_EQ(
        statusLines(viewer)[0].rfind("shader-viewer: " + pair.frag + " changed: ok (build ", 0), 0u)
        << viewer.standardError();

    save(pair.frag, broken);
    ASSERT_TRUE(waitForStatusLines(viewer, 2)) << viewer.standardError();
    EXPECT_NE(statusLines(viewer)[1].find(" changed: 2 errors, the last good program stays"),
              std::string::npos)
        << viewer.standardError();
    EXPECT_TRUE(waitForError(viewer, pair.frag + ":6:"))
        << "the message points at the line: " << viewer.standardError();
    pause(200);
    EXPECT_TRUE(centreIsBlue(viewer.grab())) << "the last good program stays on screen";

    touch(pair.frag);
    touch(pair.vert);
    pause(400);
    EXPECT_TRUE(centreIsBlue(viewer.grab()));

    save(pair.frag, green);
    ASSERT_TRUE(waitForStatusLines(viewer, 3)) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture(centreIsGreen));
    // Long enough for a second build of the same save to have shown.
    pause(400);
    const std::vector<std::string> lines = statusLines(viewer);
    EXPECT_EQ(lines.size(), 3u) << "one build per save, none for the touch: "
                                << viewer.standardError();
    EXPECT_EQ(viewer.standardOutput(), "") << "rebuilds print no InfoLog block";
}

const SaveStrategy saveStrategies[] = {
    {"InPlace", saveInPlace},
    {"TruncateThenWrite", saveTruncateThenWrite},
    {"TemporaryThenRename", saveTemporaryThenRename},
    {"DeleteThenCreate", saveDeleteThenCreate},
    {"TruncateThenWriteSlowly", saveTruncateThenWriteSlowly},
    {"DeleteThenCreateSlowly", saveDeleteThenCreateSlowly},
};

INSTANTIATE_TEST_SUITE_P(EditorSaves, WatchSaveTest, testing::ValuesIn(saveStrategies),
                         [](const testing::TestParamInfo<SaveStrategy> &info) {
                             return std::string(info.param.name);
                         });

// time = 256 * red + blue, as the counter fixture paints it.
int counterValue(const Image &image) {
    const Rgb c = image.at(250, 250);
    return 256 * c.r + c.b;
}

TEST(Watch, TheCounterKeepsCountingAcrossARebuildAndTimeIsFoundAgain) {
    const std::string counter = readWholeFile(fixturePath("counter.frag"));
    EditedPair pair(counter);
    Viewer viewer({"--watch", pair.vert, pair.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(
        [](const Image &image) { return image.at(250, 250).g > 200 && counterValue(image) > 20; }));
    const int before = counterValue(viewer.grab());
    // Half green, and another uniform declared ahead of "time", which moves its location.
    std::string halfGreen = counter;
    halfGreen.replace(halfGreen.find("uniform float time;"), 19,
                      "uniform float shift;\nuniform float time;");
    halfGreen.replace(halfGreen.find("1.0, low"), 8, "0.5 + shift, low");
    saveTemporaryThenRename(pair.frag, halfGreen);
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    EXPECT_NE(statusLines(viewer)[0].find(": ok ("), std::string::npos) << viewer.standardError();
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        const int g = image.at(250, 250).g;
        return g > 100 && g < 160;
    }));
    const int after = counterValue(viewer.grab());
    EXPECT_GT(after, before) << "the new program sees the counter where it had got to";
    pause(200);
    EXPECT_GT(counterValue(viewer.grab()), after) << "and the counter goes on";
}

TEST(Watch, UnderTheFixedFunctionKeyTheNewProgramWaitsForS) {
    EditedPair pair(green);
    Viewer viewer({"--watch", pair.vert, pair.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsGreen));
    viewer.type("f");
    ASSERT_TRUE(viewer.waitForPicture(centreIsRed));
    saveTemporaryThenRename(pair.frag, blue);
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    pause(200);
    EXPECT_TRUE(centreIsRed(viewer.grab())) << "f is still in effect";
    viewer.type("s");
    EXPECT_TRUE(viewer.waitForPicture(centreIsBlue)) << "s selects the rebuilt program";
    viewer.type("f");
    EXPECT_TRUE(viewer.waitForPicture(centreIsRed));
    viewer.type("s");
    EXPECT_TRUE(viewer.waitForPicture(centreIsBlue));
}

TEST(Watch, AStartUpThatFailedToLinkIsReplacedByTheFirstGoodSave) {
    EditedPair pair(broken);
    Viewer viewer({"--watch", pair.vert, pair.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsRed)) << "drawn by the fixed function";
    saveTruncateThenWrite(pair.frag, blue);
    EXPECT_TRUE(viewer.waitForPicture(centreIsBlue));
    EXPECT_EQ(viewer.standardOutput().rfind("InfoLog:\n", 0), 0u) << "start-up's log, once";
}

// The lit pixels in the picture's right half.
int litOnTheRight(const Image &image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = image.width / 2; x < image.width; ++x) {
            lit += isBlack(image.at(x, y)) ? 0 : 1;
        }
    }
    return lit;
}

// A geometry stage is watched as the pair is: a save of its file rebuilds, a broken one keeps
// the last good program and points at its own line; a start-up whose stage does not compile
// draws the fixed-function teapot.
TEST(Watch, AGeometryStagesSaveRebuildsAndABrokenOneKeepsTheLastGoodProgram) {
    const TempDir dir;
    const std::string geom = dir.path + "/twin.geom";
    const std::string twin = readWholeFile(fixturePath("stages/twin.geom"));
    std::string once = twin;
    once.replace(once.find("copy < 2"), 8, "copy < 1");
    std::string brokenStage = twin;
    brokenStage.replace(brokenStage.find("EmitVertex();"), 13, "EmitVertex() ");
    const int brokenLine = 11;
    const std::vector<std::string> pair = {fixturePath("stages/left.vert"),
                                           fixturePath("stages/flat.frag")};

    writeFile(geom, brokenStage);
    {
        Viewer viewer({"--stage", geom, pair[0], pair[1]});
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_TRUE(viewer.waitForPicture(centreIsRed)) << "drawn by the fixed function";
    }

    writeFile(geom, twin);
    Viewer viewer({"--watch", "--stage", geom, pair[0], pair[1]});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture([](const Image &image) {
        return litOnTheRight(image) > 100;
    })) << "the twin on the right";

    saveTemporaryThenRename(geom, brokenStage);
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer)[0].rfind("shader-viewer: " + geom + " changed: ", 0), 0u)
        << viewer.standardError();
    EXPECT_NE(statusLines(viewer)[0].find(", the last good program stays"), std::string::npos)
        << viewer.standardError();
    EXPECT_TRUE(waitForError(viewer, geom + ":" + std::to_string(brokenLine) + ":"))
        << viewer.standardError();
    pause(200);
    EXPECT_GT(litOnTheRight(viewer.grab()), 100) << "the last good program stays on screen";

    saveInPlace(geom, once);
    ASSERT_TRUE(waitForStatusLines(viewer, 2)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer)[1].rfind("shader-viewer: " + geom + " changed: ok (", 0), 0u)
        << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        return litOnTheRight(image) == 0 && countLit(image) > 100;
    })) << "one copy, on the left";
}

std::string plainRunOutput(const std::string &vert, const std::string &frag);

// The environment --check and --watch runs need for their messages to be the driver's own.
std::vector<std::string> compilerMessagesEnv() {
    // The viewer turns Mesa's shader cache off in its own environment; in a wine process that
    // is the Windows side's, while Mesa, on the Unix side, reads the environment it started
    // with. A Windows driver keeps its own cache, which no variable of Mesa's reaches.
    if (testingWindowsBuild()) {
        return {"MESA_SHADER_CACHE_DISABLE=true"};
    }
    return {};
}

std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Started on a pair, --watch says how start-up's build went as a rebuild says it: the status
// line, then --check's messages for the same pair; standard output is a plain run's.
TEST(Watch, StartUpsBuildIsReportedAsARebuildIs) {
    const std::string greenVert = fixturePath("green.vert");
    const std::string greenFrag = fixturePath("green.frag");
    const std::string brokenVert = fixturePath("broken.vert");
    const std::string missing = fixturePath("no-such.frag");
    const std::string fixedFunction = ", the fixed-function teapot is shown until a save links";
    struct Case {
        std::string vert;
        std::string frag;
        std::string outcome;
        bool (*picture)(const Image &);
    };
    const Case cases[] = {
        {greenVert, greenFrag, "ok", centreIsGreen},
        {greenVert, fixturePath("uninitialized.frag"), "ok",
         [](const Image &image) { return countLit(image) > 0; }},
        {brokenVert, greenFrag, "2 errors" + fixedFunction, centreIsRed},
        {greenVert, missing, "1 error" + fixedFunction, centreIsRed},
        // The candidates Mesa lists under a call that matches none are notes of that error.
        {greenVert, fixturePath("candidates.frag"), "2 errors" + fixedFunction, centreIsRed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vert + " " + c.frag);
        // What --check says of the pair: its messages, and the files it could not read.
        Viewer check({"--check", c.vert, c.frag}, compilerMessagesEnv());
        ASSERT_NE(check.waitForExitCode(10000), -1);
        std::string unreadable;
        std::string messages;
        for (const std::string &line : linesOf(check.standardError())) {
            if (line.rfind("shader-viewer: cannot read ", 0) == 0) {
                unreadable += line + "; waiting for it\n";
            } else {
                messages += line + "\n";
            }
        }
        EXPECT_EQ(c.outcome == "ok", messages.find(": error: ") == std::string::npos);
        if (c.frag == fixturePath("candidates.frag")) {
            EXPECT_NE(messages.find(c.frag + ":6:17: note: vec4 texture(sampler2D, vec2)\n"),
                      std::string::npos)
                << messages;
        }

        Viewer viewer({"--watch", c.vert, c.frag}, compilerMessagesEnv());
        ASSERT_TRUE(viewer.waitForWindow());
        EXPECT_TRUE(viewer.waitForPicture(c.picture));
        const std::string err = viewer.standardError();
        const std::string status = "shader-viewer: " + c.vert + " and " + c.frag +
                                   " built at start-up: " + c.outcome + " (build ";
        ASSERT_EQ(err.compare(0, unreadable.size(), unreadable), 0) << err;
        const size_t statusEnd = err.find(" ms)\n", unreadable.size());
        ASSERT_NE(statusEnd, std::string::npos) << err;
        EXPECT_EQ(err.substr(unreadable.size(), status.size()), status) << err;
        EXPECT_EQ(err.substr(statusEnd + 5), messages);
        EXPECT_EQ(viewer.standardOutput(), plainRunOutput(c.vert, c.frag));
    }
}

TEST(Watch, AVertexShaderChangeIsNamedAndAMissingFileIsReportedOnceUntilItReturns) {
    EditedPair pair(green);
    Viewer viewer({"--watch", pair.vert, pair.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsGreen));

    // A vertex shader that flattens the teapot to its left half.
    const std::string vertex = readWholeFile(fixturePath("green.vert"));
    std::string squeezed = vertex;
    squeezed.replace(squeezed.find("gl_Position = ftransform();"), 27,
                     "gl_Position = ftransform() * vec4(0.5, 1.0, 1.0, 1.0);");
    saveTemporaryThenRename(pair.vert, squeezed);
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer)[0].rfind("shader-viewer: " + pair.vert + " changed: ok (", 0), 0u)
        << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture([](const Image &image) {
        const Box box = litBox(image);
        return box.right - box.left < 150;
    }));

    ASSERT_EQ(unlink(pair.frag.c_str()), 0);
    ASSERT_TRUE(waitForStatusLines(viewer, 2)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer)[1], "shader-viewer: cannot read " + pair.frag +
                                          ": No such file or directory; " + "waiting for it");
    pause(300);
    EXPECT_EQ(statusLines(viewer).size(), 2u) << "said once";
    EXPECT_TRUE(centreIsGreen(viewer.grab()));
    writeFile(pair.frag, blue);
    ASSERT_TRUE(waitForStatusLines(viewer, 3)) << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture(centreIsBlue));
}

TEST(PlainRun, RereadsNothingWhenAFileChanges) {
    EditedPair pair(green);
    Viewer viewer({pair.vert, pair.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsGreen));
    saveTemporaryThenRename(pair.frag, blue);
    saveInPlace(pair.vert, broken);
    pause(600);
    EXPECT_TRUE(centreIsGreen(viewer.grab()));
    viewer.type("f");
    ASSERT_TRUE(viewer.waitForPicture(centreIsRed));
    viewer.type("s");
    EXPECT_TRUE(viewer.waitForPicture(centreIsGreen)) << "s: the program built at start-up";
    EXPECT_EQ(viewer.standardError(), "");
    EXPECT_EQ(viewer.standardOutput(), "");
}

// A shader given through a pipe, as process substitution gives a generator's output
// (/dev/fd/N): its text can be read once only, and a second read finds the pipe's end.
class PipedShader {
  public:
    explicit PipedShader(const std::string &text) {
        int ends[2] = {-1, -1};
        EXPECT_EQ(pipe(ends), 0);
        readEnd = ends[0];
        writeAll(ends[1], text);
        close(ends[1]);
        path = "/dev/fd/" + std::to_string(readEnd);
    }
    ~PipedShader() { close(readEnd); }
    PipedShader(const PipedShader &) = delete;
    PipedShader &operator=(const PipedShader &) = delete;
    // The viewer inherits the read end under this name.
    std::string path;

  private:
    int readEnd = -1;
};

TEST(Check, APipedShaderIsBuiltFromTheOneTextItGives) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "a Windows program has no /dev/fd";
    }
    const PipedShader vertex(readWholeFile(fixturePath("green.vert")));
    Viewer viewer({"--check", vertex.path, fixturePath("green.frag")});
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
    EXPECT_EQ(viewer.standardError(), "");
    EXPECT_EQ(viewer.standardOutput(), "");
}

TEST(Watch, APipedShaderIsNotReadAgainAsAChange) {
    if (testingWindowsBuild()) {
        GTEST_SKIP() << "a Windows program has no /dev/fd";
    }
    const PipedShader vertex(readWholeFile(fixturePath("green.vert")));
    EditedPair pair(green);
    Viewer viewer({"--watch", vertex.path, pair.frag});
    ASSERT_TRUE(viewer.waitForWindow());
    ASSERT_TRUE(viewer.waitForPicture(centreIsGreen));
    pause(600);
    EXPECT_TRUE(centreIsGreen(viewer.grab()));
    const std::string startUp =
        "shader-viewer: " + vertex.path + " and " + pair.frag + " built at start-up: ok (build ";
    EXPECT_EQ(viewer.standardError().rfind(startUp, 0), 0u) << viewer.standardError();
    EXPECT_EQ(allStatusLines(viewer).size(), 1u) << "nothing changed: " << viewer.standardError();
    // The other file is still watched.
    saveTemporaryThenRename(pair.frag, blue);
    ASSERT_TRUE(waitForStatusLines(viewer, 1)) << viewer.standardError();
    EXPECT_EQ(statusLines(viewer)[0].rfind("shader-viewer: " + pair.frag + " changed: ok (", 0), 0u)
        << viewer.standardError();
    EXPECT_TRUE(viewer.waitForPicture(centreIsBlue));
}

// What a plain run writes on standard output for the pair: its InfoLog block, if any.
std::string plainRunOutput(const std::string &vert, const std::string &frag) {
    Viewer viewer({vert, frag});
    EXPECT_TRUE(viewer.waitForWindow());
    // ESC is read only once the scene, and so the log, is done. A lit picture would not say
    // so: a new window can show what an earlier viewer's left on the screen.
    viewer.type("Escape");
    EXPECT_EQ(viewer.waitForExitCode(10000), 0);
    return viewer.standardOutput();
}

TEST(Check, StatusAndMessagesOnTheRealDriver) {
    const std::string greenVert = fixturePath("green.vert");
    const std::string greenFrag = fixturePath("green.frag");
    const std::string brokenVert = fixturePath("broken.vert");
    const std::string warningFrag = fixturePath("uninitialized.frag");
    const std::string unmatchedFrag = fixturePath("unmatched.frag");
    const std::string missing = fixturePath("no-such.frag");
    const std::string directory = SV_FIXTURES;
    // The same words on Windows, whose C library refuses a directory as a file it may not
    // read: the viewer tells the two apart.
    const std::string directoryReason = "Is a directory";
    struct Case {
        std::string vert;
        std::string frag;
        int status;
        std::string err;
    };
    std::vector<Case> cases = {
        {greenVert, greenFrag, 0, ""},
        {brokenVert, greenFrag, 1,
         brokenVert + ":3:42: error: syntax error, unexpected '}', expecting ',' or ';'\n" +
             brokenVert + ": error: linking with uncompiled/unspecialized shader\n" + greenFrag +
             ": error: linking with uncompiled/unspecialized shader\n"},
        {greenVert, warningFrag, 0, warningFrag + ":5:22: warning: `x' used uninitialized\n"},
        {greenVert, unmatchedFrag, 1,
         greenVert + ": error: fragment shader varying colour not written by vertex shader\n" +
             unmatchedFrag +
             ": error: fragment shader varying colour not written by vertex shader\n"},
        {greenVert, missing, 1,
         "shader-viewer: cannot read " + missing + ": No such file or directory\n" + greenVert +
             ": error: linking with uncompiled/unspecialized shader\n" + missing +
             ": error: linking with uncompiled/unspecialized shader\n"},
        {directory, greenFrag, 1,
         "shader-viewer: cannot read " + directory + ": " + directoryReason + "\n" + directory +
             ": error: linking with uncompiled/unspecialized shader\n" + greenFrag +
             ": error: linking with uncompiled/unspecialized shader\n"},
    };
    if (!testingWindowsBuild()) {
        // The size limit holds here too, given as the reason; the file is then built as an
        // empty shader, as a plain run builds it.
        cases.push_back({"/dev/zero", greenFrag, 1,
                         "shader-viewer: cannot read /dev/zero: larger than 16 MiB, the limit "
                         "for a shader source\n/dev/zero: error: linking with "
                         "uncompiled/unspecialized shader\n" +
                             greenFrag +
                             ": error: linking with uncompiled/unspecialized shader\n"});
    }
    // The viewer turns Mesa's shader cache off in its own environment; in a wine process that
    // is the Windows side's, while Mesa, on the Unix side, reads the environment it started
    // with. A Windows driver keeps its own cache, which no variable of Mesa's reaches.
    std::vector<std::string> env;
    if (testingWindowsBuild()) {
        env.push_back("MESA_SHADER_CACHE_DISABLE=true");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vert + " " + c.frag);
        // Twice: the second run finds the pair in the driver's shader cache, which must not
        // swallow the warnings.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            Viewer viewer({"--check", c.vert, c.frag}, env);
            EXPECT_EQ(viewer.waitForExitCode(10000), c.status) << "ends by itself";
            EXPECT_EQ(viewer.standardError(), c.err);
            EXPECT_EQ(viewer.standardOutput(), plainRunOutput(c.vert, c.frag));
        }
    }
}

} // namespace
