// The command-line options: where they may stand, their values, and bad use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "modes/video_writer.h"
#include "process.h"
#include "modes/options.h"

namespace {

// Runs the parser on argv[1..] given as words; argv[0] is added.
bool parse(const std::vector<std::string> &words, Options &options, std::string &problem,
           bool (*fileExists)(const char *) = pathExists) {
    // Owns the characters that argv points to. The parser takes argv as main does, with the
    // program's name first, so the words under test start at index 1.
    std::vector<std::string> storage = {"shader-viewer"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char *> argv;
    argv.reserve(storage.size() + 1);
    // Taken by reference: data() must point into storage, and a copy made for the loop would be
    // gone before the parser ran.
    for (std::string &word : storage) {
        argv.push_back(word.data());
    }
    // argv ends with a null pointer, as main's does, which is the extra place reserved above; the
    // count passed to the parser leaves it out.
    argv.push_back(nullptr);
    const bool ok =
        parseOptions(static_cast<int>(storage.size()), argv.data(), options, problem, fileExists);
    // The positionals point into storage, which goes away: keep copies for the caller.
    static std::vector<std::string> kept;
    // The copies are static, so the pointers put into options hold until the next call of parse,
    // which overwrites them. A test must finish with one result's paths before it parses again.
    kept.assign(options.positionals.begin(), options.positionals.end());
    for (size_t i = 0; i < kept.size(); ++i) {
        options.positionals[i] = kept[i].c_str();
    }
    // The paths need copies of their own: they are the positionals without GLUT's words, so their
    // indices differ once a word such as -display is given.
    static std::vector<std::string> keptPaths;
    keptPaths.assign(options.paths.begin(), options.paths.end());
    for (size_t i = 0; i < keptPaths.size(); ++i) {
        options.paths[i] = keptPaths[i].c_str();
    }
    // As the parser points them, into the copies.
    if (options.fragmentPath != nullptr) {
        // With a fragment shader alone, paths[0] is the fragment shader and there is no vertex
        // shader; otherwise paths[0] is the vertex shader and paths[1] the fragment shader. A null
        // fragmentPath skips this step, as for "--watch" without files, where paths has nothing to
        // index.
        options.vertexPath = options.fragmentOnly ? nullptr : options.paths[0];
        options.fragmentPath = options.paths[options.fragmentOnly ? 0 : 1];
    }
    return ok;
}

// Turns the C string pointers into strings, so that tests compare the words' text and not their
// addresses.
std::vector<std::string> positionals(const Options &options) {
    return {options.positionals.begin(), options.positionals.end()};
}

TEST(Options, MayStandBeforeBetweenOrAfterThePathsAndDoubleDashEndsThem) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> paths;
    };
    // Each case holds --watch, which must be recognised wherever it stands and must be gone from
    // the positionals. In the case with "--", that word is dropped too, and "--b.frag" after it is
    // a path although it looks like an option.
    const Case cases[] = {
        {{"--watch", "a.vert", "b.frag"}, {"a.vert", "b.frag"}},
        {{"a.vert", "--watch", "b.frag"}, {"a.vert", "b.frag"}},
        {{"a.vert", "b.frag", "--watch"}, {"a.vert", "b.frag"}},
        // GLUT's single-dash options and their values are left in place, in order.
        {{"-display", ":3", "--watch", "a.vert", "b.frag"}, {"-display", ":3", "a.vert", "b.frag"}},
        {{"--watch", "--", "-a.vert", "--b.frag"}, {"-a.vert", "--b.frag"}},
        {{"--watch", "a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        // A lone dash is a path, as are empty words.
        {{"--watch", "-", ""}, {"-", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        // A new Options for each case, so that watch can't be left true by the case before.
        Options options;
        std::string problem;
        ASSERT_TRUE(parse(c.words, options, problem)) << problem;
        EXPECT_TRUE(options.watch);
        EXPECT_EQ(positionals(options), c.paths);
    }
}

TEST(Options, NoOptionsIsThePlainRun) {
    Options options;
    std::string problem;
    ASSERT_TRUE(parse({"a.vert", "b.frag"}, options, problem));
    EXPECT_FALSE(options.check || options.watch || options.render || options.help ||
                 options.version);
    EXPECT_EQ(positionals(options), (std::vector<std::string>{"a.vert", "b.frag"}));
}

// The run's kind, decided once by the parser: from the paths GLUT's words leave, and the
// options.
TEST(Options, TheRunsKindIsDecidedFromThePathsAndTheOptions) {
    // A null vertexPath or fragmentPath in a case means that none is expected, as for a fragment
    // shader alone or for no files at all.
    struct Case {
        std::vector<std::string> words;
        bool fragmentOnly;
        bool plainRun;
        bool windowRun;
        const char *vertexPath;
        const char *fragmentPath;
    };
    // A plain run here is two or more paths with nothing but GLUT's words beside them: one path,
    // or --watch, makes plainRun false while windowRun stays true. --check and --frame open no
    // window, so both are false for them.
    const Case cases[] = {
        {{"a.vert", "b.frag"}, false, true, true, "a.vert", "b.frag"},
        // The plain run keeps its first two of more paths.
        {{"a.vert", "b.frag", "c.frag"}, false, true, true, "a.vert", "b.frag"},
        // GLUT's words and their values are no paths.
        {{"-display", ":3", "a.vert", "b.frag"}, false, true, true, "a.vert", "b.frag"},
        {{"-display", ":3", "e.frag"}, true, false, true, nullptr, "e.frag"},
        {{"e.frag"}, true, false, true, nullptr, "e.frag"},
        {{"--watch", "a.vert", "b.frag"}, false, false, true, "a.vert", "b.frag"},
        {{"--check", "e.frag"}, true, false, false, nullptr, "e.frag"},
        {{"--frame", "0", "--output", "f.png", "a.vert", "b.frag"},
         false,
         false,
         false,
         "a.vert",
         "b.frag"},
        {{"--", "-e.frag"}, true, false, true, nullptr, "-e.frag"},
        {{"--watch"}, false, false, true, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Options options;
        std::string problem;
        ASSERT_TRUE(parse(c.words, options, problem, [](const char *) { return false; }))
            << problem;
        EXPECT_EQ(options.fragmentOnly, c.fragmentOnly);
        EXPECT_EQ(options.plainRun, c.plainRun);
        EXPECT_EQ(options.windowRun, c.windowRun);
        // Null is turned into "(none)" first, since a std::string can't be made from a null
        // pointer; two strings are then compared by content.
        EXPECT_EQ(options.vertexPath == nullptr ? "(none)" : std::string(options.vertexPath),
                  c.vertexPath == nullptr ? "(none)" : c.vertexPath);
        EXPECT_EQ(options.fragmentPath == nullptr ? "(none)" : std::string(options.fragmentPath),
                  c.fragmentPath == nullptr ? "(none)" : c.fragmentPath);
    }
}

TEST(Options, RenderValuesAreReadWithASpaceOrAnEqualsSign) {
    Options options;
    std::string problem;
    // Mixes both spellings on purpose: --frames and --size take their value after an equals sign,
    // --output as the next word. The second parse below swaps the spelling for --output.
    ASSERT_TRUE(parse({"--frames=3:12", "--output", "f-%04d.png", "--size=640x480", "a", "b"},
                      options, problem))
        << problem;
    EXPECT_TRUE(options.render);
    EXPECT_TRUE(options.sequence);
    EXPECT_EQ(options.firstFrame, 3);
    EXPECT_EQ(options.lastFrame, 12);
    EXPECT_EQ(options.output, "f-%04d.png");
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);

    // Parses into the same Options as before. The sequence flag and the 640x480 size of the first
    // call must give way to the defaults, so this also checks that the parser starts afresh.
    ASSERT_TRUE(parse({"--frame", "16777216", "--output=thumb.png", "a", "b"}, options, problem))
        << problem;
    EXPECT_TRUE(options.render);
    EXPECT_FALSE(options.sequence);
    // 16777216 is the largest number accepted, with the bound included. A single frame sets both
    // ends of the range to itself.
    EXPECT_EQ(options.firstFrame, maxFrameNumber);
    EXPECT_EQ(options.lastFrame, maxFrameNumber);
    EXPECT_EQ(options.width, 500) << "the window's size by default";
    EXPECT_EQ(options.height, 500);
}

TEST(Options, BadUseNamesTheProblem) {
    struct Case {
        std::vector<std::string> words;
        const char *problem;
    };
    // Several rows stand right at a limit: 16777217 is one past the last frame, 65536 one past the
    // last port and 32768 one past the widest window. In "--frame -1" the -1 is taken as the
    // option's value, so the complaint is about a bad number and not an unknown option.
    const Case cases[] = {
        {{"--wacth", "a", "b"}, "unknown option '--wacth'; did you mean '--watch'?"},
        {{"--colour", "a", "b"}, "unknown option '--colour'"},
        {{"--watch=yes", "a", "b"}, "--watch takes no value"},
        {{"a", "b", "--frame"}, "--frame needs a value"},
        {{"--frame", "-1", "--output", "x.png", "a", "b"},
         "bad value for --frame: '-1' (a frame number from 0 to 16777216)"},
        {{"--frame", "16777217", "--output", "x.png", "a", "b"},
         "bad value for --frame: '16777217' (a frame number from 0 to 16777216)"},
        {{"--frame", "1.5", "--output", "x.png", "a", "b"},
         "bad value for --frame: '1.5' (a frame number from 0 to 16777216)"},
        {{"--frames", "5:2", "--output", "%d.png", "a", "b"},
         "bad value for --frames: '5:2' (A:B with 0 <= A <= B <= 16777216)"},
        {{"--frames", "5", "--output", "%d.png", "a", "b"},
         "bad value for --frames: '5' (A:B with 0 <= A <= B <= 16777216)"},
        {{"--frame", "1", "--output", "x.png", "--size", "0x10", "a", "b"},
         "bad value for --size: '0x10' (WIDTHxHEIGHT in pixels, such as 640x480)"},
        {{"--frame", "1", "--output", "x.png", "--size", "64", "a", "b"},
         "bad value for --size: '64' (WIDTHxHEIGHT in pixels, such as 640x480)"},
        {{"--frame", "1", "a", "b"}, "--frame needs --output"},
        {{"--output", "x.png", "a", "b"}, "--output goes with --frame or --frames"},
        {{"--check", "--size", "10x10", "a", "b"},
         "--size goes with --frame, --frames or the window, not with --check"},
        {{"--size", "32768x10", "a", "b"},
         "--size 32768x10 is larger than a window can be (32767 pixels a side)"},
        {{"--watch", "--size", "10x40000", "a"},
         "--size 10x40000 is larger than a window can be (32767 pixels a side)"},
        {{"--check", "--watch", "a", "b"}, "--check and --watch cannot be combined"},
        {{"--frame", "1", "--frames", "1:2", "--output", "%d", "a", "b"},
         "--frame and --frames cannot be combined"},
        {{"--watch", "--watch", "a", "b"}, "--watch is given twice"},
        {{"--osc", "0", "a"}, "bad value for --osc: '0' (a UDP port from 1 to 65535)"},
        {{"--osc", "65536", "a"}, "bad value for --osc: '65536' (a UDP port from 1 to 65535)"},
        {{"--osc", "9000", "--osc-bind", "localhost", "a"},
         "bad value for --osc-bind: 'localhost' (a numeric IPv4 or IPv6 address, such as "
         "127.0.0.1 or ::1)"},
        {{"--osc-bind", "0.0.0.0", "a"}, "--osc-bind goes with --osc"},
        {{"--panel", "--check", "a", "b"}, "--panel goes with the window, not with --check"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Options options;
        std::string problem;
        EXPECT_FALSE(parse(c.words, options, problem));
        // The whole message is compared, so a change to its wording or to a limit quoted in it has
        // to be made here as well.
        EXPECT_EQ(problem, c.problem);
    }
}

// The files that exist for the cases below.
bool fakeFileExists(const char *path) {
    // Among the words that begin with a dash, "-a.vert" is the one that exists. That lets the same
    // table hold a dashed word that is a file and others that are not, without touching the disk.
    return std::string(path) == "-a.vert" || std::string(path) == "a" || std::string(path) == "b";
}

// A word with one dash is GLUT's option, a file, or a mistyped option.
TEST(Options, AWordWithOneDashThatIsNeitherGlutsOptionNorAFileIsAnUnknownOption) {
    struct Case {
        std::vector<std::string> words;
        // Empty when the words are fine.
        std::string problem;
    };
    // Added to the complaint about a word with one dash, where a file of that name was a possible
    // reading. The "--fames" row goes without it, since a word with two dashes isn't looked up as
    // a file.
    const std::string noFile = " (no file has that name either)";
    // "-fr" gets no suggestion because --frame and --frames both begin that way. A single letter
    // is treated differently: "-o" leads to --output and "-h" to --help, although --osc and
    // --headless share those letters. "-geometry -0-0" shows that the word after a GLUT option
    // that takes a value is consumed before it is looked at as an option.
    const Case cases[] = {
        {{"-check", "a", "b"}, "unknown option '-check'" + noFile + "; did you mean '--check'?"},
        {{"a", "b", "-watch"}, "unknown option '-watch'" + noFile + "; did you mean '--watch'?"},
        // With its value, as a user might type it.
        {{"-frame=3", "a", "b"},
         "unknown option '-frame=3'" + noFile + "; did you mean '--frame'?"},
        // Near misses by one or two edits, and abbreviations.
        {{"-chek", "a", "b"}, "unknown option '-chek'" + noFile + "; did you mean '--check'?"},
        {{"-wacth", "a", "b"}, "unknown option '-wacth'" + noFile + "; did you mean '--watch'?"},
        {{"-outptu", "x", "a", "b"},
         "unknown option '-outptu'" + noFile + "; did you mean '--output'?"},
        {{"-o", "x", "a", "b"}, "unknown option '-o'" + noFile + "; did you mean '--output'?"},
        {{"-h", "a", "b"}, "unknown option '-h'" + noFile + "; did you mean '--help'?"},
        {{"--fames", "1:2", "a", "b"}, "unknown option '--fames'; did you mean '--frames'?"},
        // No suggestion where none is near, or more than one is as near.
        {{"-x", "a", "b"}, "unknown option '-x'" + noFile},
        {{"-fr", "a", "b"}, "unknown option '-fr'" + noFile},
        {{"-sizes-of-things", "a", "b"}, "unknown option '-sizes-of-things'" + noFile},
        // GLUT's options, freeglut's whole list, each with its value where it takes one, even
        // a value that begins with a dash.
        {{"-display", ":1", "-geometry", "-0-0", "-direct", "-iconic", "-gldebug", "-sync", "a",
          "b"},
         ""},
        {{"-indirect", "a", "b"}, ""},
        // Only GLUT's whole words: GLUT takes no abbreviation.
        {{"-disp", ":1", "a", "b"}, "unknown option '-disp'" + noFile},
        // Files whose names begin with a dash, a lone dash, and anything after "--".
        {{"-a.vert", "b"}, ""},
        {{"-", "b"}, ""},
        {{"--", "-check", "-b.frag"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        Options options;
        std::string problem;
        // An empty expected problem stands for success, so one comparison covers both kinds of
        // row. The next line then also requires that a successful parse leaves the problem empty.
        EXPECT_EQ(parse(c.words, options, problem, fakeFileExists), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(Options, AWordWithOneDashNamingARealFileIsAPath) {
    // Uses the default pathExists on a real file, where the tests above replace it with a function
    // of their own.
    const TempDir dir;
    const std::string path = dir.path + "/-check";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the parser looks for it.
    std::ofstream(path) << "void main() {}\n";
    Options options;
    std::string problem;
    ASSERT_TRUE(parse({path, "b"}, options, problem)) << problem;
    EXPECT_EQ(positionals(options), (std::vector<std::string>{path, "b"}));
    // Made relative, it begins with the dash.
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back below. The checks in
    // between are EXPECT and not ASSERT: a failed ASSERT would leave the test at once, with the
    // folder still changed for the tests after it.
    std::filesystem::current_path(dir.path);
    EXPECT_TRUE(parse({"-check", "b"}, options, problem)) << problem;
    // The same form of word, but no file "-watch" is in the folder, so it is refused where
    // "-check" was taken.
    EXPECT_FALSE(parse({"-watch", "b"}, options, problem));
    std::filesystem::current_path(before);
}

TEST(Options, UniformsAndDefinesRepeatAndKeepTheirOrder) {
    Options options;
    std::string problem;
    // --uniform and --uniforms are mixed with each other, with the defines and with the paths, to
    // show that each list keeps the order of the command line whatever stands between its entries.
    ASSERT_TRUE(parse({"--uniform", "Zoom=2", "a.vert", "--uniforms=view.uniforms",
                       "--uniform=t=@seconds", "--define", "A=1 + 2", "--define=B", "--define",
                       "C=", "b.frag", "--frames", "0:1", "--output", "%d.png", "--fps", "29.97"},
                      options, problem))
        << problem;
    EXPECT_EQ(positionals(options), (std::vector<std::string>{"a.vert", "b.frag"}));
    // Both options feed one list: a setting, then a file of settings, then another setting.
    // Asserted because the lines below index it.
    ASSERT_EQ(options.uniformInputs.size(), 3u);
    EXPECT_EQ(options.uniformInputs[0].setting.name, "Zoom");
    // The origin is the option and its value put together, so a setting can be traced to the words
    // that gave it.
    EXPECT_EQ(options.uniformInputs[0].setting.origin, "--uniform Zoom=2");
    EXPECT_EQ(options.uniformInputs[1].file, "view.uniforms");
    // In "--uniform=t=@seconds" the first equals sign ends the option and the second ends the
    // name; the @ then makes the value a live source and not a number.
    EXPECT_EQ(options.uniformInputs[2].setting.live, LiveSource::seconds);
    // A define without an equals sign gets the value 1, while "C=" gets an empty one: the two are
    // different. Spaces inside a value, as in "1 + 2", are kept.
    EXPECT_EQ(options.defines, (std::vector<std::pair<std::string, std::string>>{
                                   {"A", "1 + 2"}, {"B", "1"}, {"C", ""}}));
    EXPECT_DOUBLE_EQ(options.fps, 29.97);

    // Parsed into the Options used above, to show that the lists are emptied and fps goes back to
    // 60 instead of carrying over.
    ASSERT_TRUE(parse({"a.vert", "b.frag"}, options, problem));
    EXPECT_TRUE(options.uniformInputs.empty());
    EXPECT_TRUE(options.defines.empty());
    EXPECT_EQ(options.fps, 60.0);
    // "inf" and "nan" are here because the C library's number parsing accepts them, and "1e"
    // because it begins with a valid number: the whole word has to be a finite number.
    for (const char *fps : {"-1", "1e", "abc", "inf", "nan", ""}) {
        EXPECT_FALSE(
            parse({"--fps", fps, "--frame", "0", "--output", "x.png", "a", "b"}, options, problem))
            << fps;
    }
    // The two --fps stand apart and have different values, and the second is an error, not a
    // replacement of the first. --uniform, --define and --texture may repeat; this option may not.
    EXPECT_FALSE(parse({"--fps", "30", "--frame", "0", "--fps", "25", "--output", "x.png"}, options,
                       problem));
    EXPECT_EQ(problem, "--fps is given twice");
}

TEST(Options, OutputPatternsHoldOneIntegerField) {
    // The same pattern may be good for one frame and bad for a sequence, so each case says which
    // is meant. frame42 is null where the pattern is refused, since no name is then made.
    struct Case {
        const char *pattern;
        bool sequence;
        bool valid;
        const char *frame42; // the name of frame 42 when valid
    };
    // "thumb.png" shows the difference: it is fine for one frame, but in a sequence each frame
    // would get that same name. For frame 42, "%04d" gives 0042, "%3d" gives a space and then 42,
    // and "%%" gives one percent sign. "%n" is refused even for one frame; in printf it stores
    // through a pointer instead of printing.
    const Case cases[] = {
        {"frame-%04d.png", true, true, "frame-0042.png"},
        {"frame-%d.png", true, true, "frame-42.png"},
        {"%3d.png", true, true, " 42.png"},
        {"%01d.png", true, true, "42.png"},
        {"100%%-%d.png", true, true, "100%-42.png"},
        {"out/%02d/x.png", true, true, "out/42/x.png"},
        {"thumb.png", false, true, "thumb.png"},
        {"thumb-%d.png", false, true, "thumb-42.png"},
        {"100%%.png", false, true, "100%.png"},
        {"thumb.png", true, false, nullptr},
        {"%d-%d.png", true, false, nullptr},
        {"%s.png", true, false, nullptr},
        {"%x.png", true, false, nullptr},
        {"%-4d.png", true, false, nullptr},
        {"%ld.png", true, false, nullptr},
        {"%n.png", false, false, nullptr},
        {"%.png", false, false, nullptr},
        {"frame%", false, false, nullptr},
        {"%100d", true, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.sequence ? " (sequence)" : " (one frame)"));
        std::string problem;
        EXPECT_EQ(validOutputPattern(c.pattern, c.sequence, problem), c.valid);
        // A name is made just for the accepted patterns. For a refused one the message is checked
        // to quote the pattern, without fixing its full wording.
        if (c.valid) {
            EXPECT_EQ(frameFileName(c.pattern, 42), c.frame42);
        } else {
            EXPECT_NE(problem.find(c.pattern), std::string::npos) << problem;
        }
    }
}

} // namespace

namespace {

TEST(TextureOptions, RepeatableKeptInTheirOrderAcrossBothKinds) {
    Options options;
    std::string problem;
    // In "--cubemap=sky=s/{}.jpg" the first equals sign ends the option and the next one the name.
    // The name "a" is given twice on purpose: both entries are expected in the list, so the parser
    // neither merges them nor refuses the second.
    ASSERT_TRUE(parse({"--texture", "a=x.png", "--cubemap=sky=s/{}.jpg", "a.vert",
                       "--texture=maps[1]=y=z.png", "b.frag", "--texture", "a=w.png"},
                      options, problem))
        << problem;
    // Asserted, because the loop below indexes four entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(options.textures.size(), 4u);
    const struct {
        bool cube;
        const char *name;
        const char *file;
    } expected[] = {{false, "a", "x.png"},
                    {true, "sky", "s/{}.jpg"},
                    // Only the first = ends the name: a file name may hold one.
                    {false, "maps[1]", "y=z.png"},
                    {false, "a", "w.png"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(options.textures[i].cube, expected[i].cube) << i;
        EXPECT_EQ(options.textures[i].name, expected[i].name) << i;
        EXPECT_EQ(options.textures[i].file, expected[i].file) << i;
    }
    // The texture options and their values stood before, between and after the two paths, and none
    // of them may be left among the positionals.
    EXPECT_EQ(positionals(options), (std::vector<std::string>{"a.vert", "b.frag"}));
}

// A cube map from one file, a stack, and the generated and the model's textures.
TEST(TextureOptions, OneFileCubeMapsStacksAndSourcesAreTaken) {
    Options options;
    std::string problem;
    // --mesh comes after the texture that needs the model, so whether @material has a model can't
    // be judged until all the words are read.
    ASSERT_TRUE(parse({"--cubemap", "sky=cross.png", "--texture", "volume=slices/{}.png",
                       "--texture", "noise=@noise3d 64", "--texture", "n=@noise3d", "--texture",
                       "normals=@material normal", "--mesh", "model.obj", "a.vert", "b.frag"},
                      options, problem))
        << problem;
    ASSERT_EQ(options.textures.size(), 5u);
    // An empty source means that the texture comes from a file. For a generated or a model's
    // texture, source is the word after the @ and file is the rest: "@noise3d 64" gives "noise3d"
    // and "64", and "@noise3d" alone gives an empty file, where the default size is meant.
    const struct {
        const char *source;
        const char *file;
    } expected[] = {{"", "cross.png"},
                    {"", "slices/{}.png"},
                    {"noise3d", "64"},
                    {"noise3d", ""},
                    {"material", "normal"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(options.textures[i].source, expected[i].source) << i;
        EXPECT_EQ(options.textures[i].file, expected[i].file) << i;
    }
}

TEST(TextureOptions, MalformedValuesSayWhatIsWrong) {
    // The @material rows with a bad kind come with --mesh, so that the kind is what is wrong with
    // them; the row with a good kind and no --mesh checks the other rule. "@noise3d 1" is just
    // below the smallest size, 2.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--texture", "tex"}, "bad value for --texture: 'tex' (NAME=FILE)"},
        {{"--texture", "=a.png"},
         "bad value for --texture: '=a.png' (NAME must be a uniform's name, such as tex or "
         "maps[1])"},
        {{"--texture", "1tex=a.png"},
         "bad value for --texture: '1tex=a.png' (NAME must be a uniform's name, such as tex or "
         "maps[1])"},
        {{"--texture", "tex="}, "bad value for --texture: 'tex=' (a file name after the =)"},
        {{"--cubemap", "sky"}, "bad value for --cubemap: 'sky' (NAME=PATTERN)"},
        {{"--cubemap", "sky={}{}.png"},
         "bad value for --cubemap: a cube map's PATTERN may hold {} once, for the face names px "
         "nx py ny pz nz: '{}{}.png'"},
        {{"--texture", "volume=slice{}-{}.png"},
         "bad value for --texture: a stack's PATTERN may hold {} once, for the slice numbers 0, "
         "1, 2 ...: 'slice{}-{}.png'"},
        {{"--texture", "noise=@noise3d 1"},
         "bad value for --texture: @noise3d takes a size from 2 to 1024 texels a side (default "
         "128), given '1'"},
        {{"--texture", "noise=@noise3d big"},
         "bad value for --texture: @noise3d takes a size from 2 to 1024 texels a side (default "
         "128), given 'big'"},
        {{"--texture", "albedo=@material shiny", "--mesh", "a.obj"},
         "bad value for --texture: unknown @material kind 'shiny' (diffuse, normal, specular, "
         "emissive, occlusion, roughness, ambient, shininess)"},
        {{"--texture", "albedo=@material", "--mesh", "a.obj"},
         "bad value for --texture: @material needs a kind after it (diffuse, normal, specular, "
         "emissive, occlusion, roughness, ambient, shininess)"},
        {{"--texture", "t=@seconds"},
         "bad value for --texture: '@seconds' gives no texture here (@texture FILE, @noise3d "
         "[SIZE] or "
         "@material KIND)"},
        // The model's own textures need a model.
        {{"--texture", "albedo=@material diffuse"},
         "--texture albedo=@material diffuse: @material takes the model's own textures, and no "
         "model is given (--mesh FILE)"},
        {{"--texture"}, "--texture needs a value"},
    };
    for (const auto &[words, message] : cases) {
        // The trace shows the value that is wrong, the second word. The last case is "--texture"
        // alone: there 1 % 1 is 0, which picks the first word instead of reading past the end,
        // while for two words 1 % 2 is 1.
        SCOPED_TRACE(words[1 % words.size()]);
        Options options;
        std::string problem;
        EXPECT_FALSE(parse(words, options, problem));
        EXPECT_EQ(problem, message);
    }
}

} // namespace

namespace {

TEST(FrameOptions, StepsShardsAndStreamsAreReadWithTheirDefaults) {
    Options options;
    std::string problem;
    ASSERT_TRUE(parse({"--frames", "0:9", "--output", "%d.png", "a", "b"}, options, problem));
    // The defaults mean a complete run: each frame, and one shard, number 0 of 1, that holds them
    // all.
    EXPECT_EQ(options.frameStep, 1);
    EXPECT_EQ(options.shardIndex, 0);
    EXPECT_EQ(options.shardCount, 1);
    EXPECT_FALSE(options.headless || options.verbose || options.customFfmpegArgs);

    // The third number of --frames is the step, so 10:90:8 runs from 10 to 90 by 8. "2/5" is shard
    // 2 counted from 0, the third of five. GLUT's words are given as well, to see what a run
    // without a window makes of them.
    ASSERT_TRUE(parse({"--frames=10:90:8", "--shard", "2/5", "--output", "%d.png", "--headless",
                       "--verbose", "-display", ":7", "-iconic", "a", "b"},
                      options, problem))
        << problem;
    EXPECT_EQ(options.firstFrame, 10);
    EXPECT_EQ(options.lastFrame, 90);
    EXPECT_EQ(options.frameStep, 8);
    EXPECT_EQ(options.shardIndex, 2);
    EXPECT_EQ(options.shardCount, 5);
    EXPECT_TRUE(options.headless && options.verbose);
    // Without GLUT, the paths are the positionals less GLUT's words.
    EXPECT_EQ(options.displayName, ":7");
    // -display, its value and -iconic are left out of paths, so ":7" can't be mistaken for a
    // shader file.
    EXPECT_EQ(std::vector<std::string>(options.paths.begin(), options.paths.end()),
              (std::vector<std::string>{"a", "b"}));

    // A video takes its name as it is (no integer field), and its own encoding options.
    ASSERT_TRUE(
        parse({"--frames", "0:9", "--output", "100%.MP4", "--ffmpeg-args",
               "-c:v libx265 -x265-params 'log-level=error' -vf \"scale=250:-2\"", "a", "b"},
              options, problem))
        << problem;
    EXPECT_TRUE(options.customFfmpegArgs);
    // The quotes group words and are then removed: 'log-level=error' and "scale=250:-2" arrive as
    // plain words, six in all.
    EXPECT_EQ(options.ffmpegArgs,
              (std::vector<std::string>{"-c:v", "libx265", "-x265-params", "log-level=error", "-vf",
                                        "scale=250:-2"}));
    // Odd sizes are the encoder's business once the options are the user's.
    ASSERT_TRUE(parse({"--frames", "0:9", "--output", "a.mkv", "--size", "255x255", "--ffmpeg-args",
                       "-c:v ffv1", "a", "b"},
                      options, problem))
        << problem;
    // One frame may be a Y4M stream; WebM and GIF take odd sizes.
    for (const std::vector<std::string> &words : std::vector<std::vector<std::string>>{
             {"--frame", "3", "--output", "-", "a", "b"},
             {"--frames", "0:3", "--size", "255x101", "--output", "x.webm", "a", "b"},
             {"--frames", "0:3", "--size", "255x101", "--output", "x.gif", "a", "b"},
             {"--check", "--headless", "a", "b"}}) {
        EXPECT_TRUE(parse(words, options, problem)) << testing::PrintToString(words) << problem;
    }
}

TEST(FrameOptions, BadStepsShardsAndStreamsAreUsageErrors) {
    struct Case {
        std::vector<std::string> words;
        const char *problem;
    };
    // The rows leave out the shader paths, and some of them --output too; the loop below adds
    // these. In "0:9:1:1" everything after the second colon is read as the step, so "1:1" is
    // refused as a bad step. "9:0:2" has a good step but its ends the wrong way round, and the
    // message then names the form with STEP.
    const Case cases[] = {
        {{"--frames", "0:9:0"},
         "bad value for --frames: '0:9:0' (STEP, the third number, is a whole number from 1 to "
         "16777216)"},
        {{"--frames", "0:9:x"},
         "bad value for --frames: '0:9:x' (STEP, the third number, is a whole number from 1 to "
         "16777216)"},
        {{"--frames", "9:0:2"},
         "bad value for --frames: '9:0:2' (A:B:STEP with 0 <= A <= B <= "
         "16777216)"},
        {{"--frames", "0:9:1:1"},
         "bad value for --frames: '0:9:1:1' (STEP, the third number, is a whole number from 1 to "
         "16777216)"},
        {{"--frames", "0:9", "--shard", "4/4"},
         "bad value for --shard: '4/4' (I counts from 0: 0 <= I < N)"},
        {{"--frames", "0:9", "--shard", "0/0"},
         "bad value for --shard: '0/0' (N, the number of runs, is 1 or more)"},
        {{"--frames", "0:9", "--shard", "1"},
         "bad value for --shard: '1' (I/N: run I of N, counted from 0, such as 0/4)"},
        {{"--frames", "0:9", "--shard", "-1/4"},
         "bad value for --shard: '-1/4' (I/N: run I of N, counted from 0, such as 0/4)"},
        {{"--frame", "3", "--output", "x.png", "--shard", "0/2"}, "--shard goes with --frames"},
        {{"--frames", "0:9", "--output", "x.png", "--ffmpeg-args", "-crf 20"},
         "--ffmpeg-args goes with a video --output (.mp4, .webm, .mkv, .mov or .gif)"},
        {{"--frames", "0:9", "--output", "-", "--ffmpeg-args", "-crf 20"},
         "--ffmpeg-args goes with a video --output (.mp4, .webm, .mkv, .mov or .gif)"},
        {{"--ffmpeg-args", "-crf 20"},
         "--ffmpeg-args goes with a video --output (.mp4, .webm, .mkv, .mov or .gif)"},
        {{"--frames", "0:9", "--output", "x.mp4", "--ffmpeg-args", "-vf 'scale=1:1"},
         "bad value for --ffmpeg-args: '-vf 'scale=1:1' (a ' is not closed)"},
        {{"--frame", "3", "--output", "clip.gif"},
         "--output 'clip.gif' is a video: it needs --frames, not --frame"},
        {{"--frames", "0:9", "--shard", "0/2", "--output", "clip.webm"},
         "--shard splits frames into PNG files, not a stream: render the shards' files, then "
         "join them with ffmpeg"},
        {{"--frames", "0:9", "--shard", "0/2", "--output", "-"},
         "--shard splits frames into PNG files, not a stream: render the shards' files, then "
         "join them with ffmpeg"},
        {{"--frames", "0:9", "--size", "255x256", "--output", "clip.mp4"},
         "--size 255x256: 'clip.mp4' is H.264 in yuv420p, which needs an even width and height; "
         "give an even --size, or --ffmpeg-args"},
        {{"--watch", "--headless"},
         "--headless goes with --frame, --frames or --check (the viewer's window needs a "
         "display)"},
        {{"--headless"},
         "--headless goes with --frame, --frames or --check (the viewer's window needs a "
         "display)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"a", "b"});
        // Gives --output to the rows that have --frames without one, so that a missing output
        // can't be the problem reported instead of the one under test. "--frames 0:9:0" becomes
        // "--frames 0:9:0 a b --output %d.png". Rows without --frames are left alone, because
        // --output without frames is an error of its own.
        if (std::find(words.begin(), words.end(), "--output") == words.end() &&
            std::find(words.begin(), words.end(), "--frames") != words.end()) {
            words.insert(words.end(), {"--output", "%d.png"});
        }
        Options options;
        std::string problem;
        EXPECT_FALSE(parse(words, options, problem));
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(FrameOptions, FfmpegArgumentsSplitAsAShellWouldWithoutExpandingAnything) {
    struct Case {
        const char *text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"-c:v  libx264\t-crf 20 ", {"-c:v", "libx264", "-crf", "20"}},
        {"-vf 'scale=320:-1, fps=10'", {"-vf", "scale=320:-1, fps=10"}},
        {"-metadata \"title=A \\\"teapot\\\"\"", {"-metadata", "title=A \"teapot\""}},
        {"a\\ b 'c'd\"e\" ''", {"a b", "cde", ""}},
        {"$HOME `id` *.png ~ ;", {"$HOME", "`id`", "*.png", "~", ";"}},
        {"'a\\b'", {"a\\b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with a word in it, to show that the result replaces what the vector held. For an
        // empty text the vector must end up empty.
        std::vector<std::string> words = {"left over"};
        std::string problem;
        EXPECT_TRUE(splitArguments(c.text, words, problem)) << problem;
        EXPECT_EQ(words, c.words);
    }
    // An open single quote, an open double quote, a backslash with nothing after it, and a double
    // quote whose apparent end is escaped and so closes nothing. The message's wording is left
    // free here; it just has to be there.
    for (const char *bad : {"'open", "\"open", "end\\", "a \"b\\\""}) {
        SCOPED_TRACE(bad);
        std::vector<std::string> words;
        std::string problem;
        EXPECT_FALSE(splitArguments(bad, words, problem));
        EXPECT_FALSE(problem.empty());
    }
}

TEST(FrameOptions, AVideoIsToldByItsExtensionInAnyCase) {
    EXPECT_EQ(videoContainerOf("clip.mp4"), VideoContainer::mp4);
    EXPECT_EQ(videoContainerOf("CLIP.WebM"), VideoContainer::webm);
    EXPECT_EQ(videoContainerOf("a/b.c.mkv"), VideoContainer::mkv);
    EXPECT_EQ(videoContainerOf("x.MOV"), VideoContainer::mov);
    // The extension decides, even when the name also holds an integer field that would make it a
    // pattern for single frames.
    EXPECT_EQ(videoContainerOf("%04d.gif"), VideoContainer::gif);
    // The last extension counts, so "clip.mp4.png" is no video; "mp4" has no dot before it, and
    // "clip.mp" is just the start of a known extension.
    for (const char *other : {"clip.png", "mp4", "clip.mp4.png", "clip.mp", ".", "-"}) {
        EXPECT_EQ(videoContainerOf(other), VideoContainer::none) << other;
    }
    // A dash alone means standard output, so a file of that name has to be given with its folder,
    // as "./-".
    EXPECT_TRUE(isStandardOutputStream("-"));
    EXPECT_FALSE(isStandardOutputStream("./-"));
}

} // namespace
