// #include and the mainImage prelude as text: what the compiler is given, and how each of its
// lines maps back to the file and line it came from, under both #line numbering rules and
// Mesa's preprocessor's; the mainImage form told apart from the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fresh_run.h"
#include "process.h"
#include "program/compiler_log.h"
#include "program/main_image.h"
#include "program/shader_includes.h"

namespace {

// The tests call this before sourceNamesOf or includedFilesOf, and with the same path, since those
// answer for the text prepared under that path.
std::string prepared(const std::string &text, const std::string &path) {
    return assembledSource(text, GL_FRAGMENT_SHADER, path.c_str());
}

// A final line break adds no empty line: "a\nb\n" gives two lines, and an empty text gives none.
// Without a last line break `end` is npos, and substr stops at the end of the text. A "\r" stays
// with its line.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Each line of the test's files says where it is: "// FILE LINE". Following the prepared
// text's directives as the compiler (or Mesa's preprocessor) numbers its lines, every such line
// must map back to the file and line it names.
void expectEveryLineMapsBack(const std::string &text, const std::string &mainPath,
                             const std::string &dir) {
    // A run is a stretch of lines whose numbers rise together. physicalFirst is its index in the
    // text, counted from 0 as in `lines`; compilerFirst and preprocessorFirst are the numbers the
    // two give that same line, so adding `i` to any of them moves to the same later line.
    const std::vector<LineRun> runs = lineRunsOf(text);
    const SourceNames names = sourceNamesOf(mainPath);
    const std::vector<std::string> lines = linesOf(text);
    int checked = 0;
    for (const LineRun &run : runs) {
        for (long i = 0; i < run.count; ++i) {
            const std::string &line = lines[static_cast<std::size_t>(run.physicalFirst + i)];
            const std::size_t tag = line.find("// @");
            if (tag == std::string::npos) {
                continue;
            }
            const std::string where = line.substr(tag + 4);
            const std::string file = dir + '/' + where.substr(0, where.find(' '));
            const long own = std::stol(where.substr(where.find(' ') + 1));
            for (const bool preprocessor : {false, true}) {
                SCOPED_TRACE(line + (preprocessor ? " (preprocessor)" : " (compiler)"));
                const long number = (preprocessor ? run.preprocessorFirst : run.compilerFirst) + i;
                // The source number is 0 whichever file the line came from, so the line number
                // alone has to lead to the right file.
                const SourcePlace place = placeOfLine(runs, names, number, 0, preprocessor);
                // An empty file name in the result stands for the main file.
                EXPECT_EQ(place.file.empty() ? mainPath : place.file, file);
                EXPECT_EQ(place.line, own);
            }
            ++checked;
        }
    }
    // Guards against passing because no tag was found. Without a #version there are six tagged
    // lines, two from each file; with one, the #version line makes seven.
    EXPECT_GT(checked, 5);
}

TEST(Includes, ATextWithoutIncludeIsGivenExactlyAsRead) {
    FreshRun fresh;
    const TempDir dir;
    for (const std::string &text :
         {std::string("void main() { gl_FragColor = vec4(1.0); }\n"),
          std::string("// not an #include \"x\" in a comment\r\nvoid main() {}\r\n"),
          std::string("/*\n#include \"inside.glsl\"\n*/\nvoid main() {}"), std::string()}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(prepared(text, dir.path + "/a.frag"), text);
        // A stride of 0 and an empty list go with a text that had nothing to include. The
        // commented directives above must therefore not count, and the carriage returns, the
        // missing last line break and the empty text must come through unchanged.
        EXPECT_EQ(sourceNamesOf(dir.path + "/a.frag").stride, 0);
        EXPECT_TRUE(includedFilesOf(dir.path + "/a.frag").empty());
    }
}

TEST(Includes, NestedFilesRelativeToTheirIncluderMapBackLineByLineUnderEitherRule) {
    const TempDir dir;
    std::filesystem::create_directories(dir.path + "/lib");
    writeFile(dir.path + "/lib/a.glsl", "float a() { return 1.0; } // @lib/a.glsl 1\n"
                                        "#include \"b.glsl\"\n"
                                        "float a2() { return 2.0; } // @lib/a.glsl 3\n");
    // The last line has no line break, so what follows the directive in a.glsl must still start on
    // a line of its own.
    writeFile(dir.path + "/lib/b.glsl", "// @lib/b.glsl 1\n"
                                        "float b() { return 3.0; } // @lib/b.glsl 2");
    // Before GLSL 3.30, `#line N` gives the next line the number N + 1; from 3.30 on it gives it
    // N. No #version means 1.10, so the three texts cover both rules.
    for (const std::string version : {"", "#version 120\n", "#version 330 compatibility\n"}) {
        SCOPED_TRACE(version);
        FreshRun fresh;
        // The line break is cut off so that the tag can stand on the same line as the #version.
        // That line pushes the others down by one, hence 2 or 3 and 4 or 5 in the tags below.
        const std::string head = version.empty() ? "" : version.substr(0, version.size() - 1);
        const std::string mainText =
            (version.empty() ? "" : head + " // @main.frag 1\n") +
            "#include \"lib/a.glsl\"\n"
            "uniform float x; // @main.frag " +
            std::to_string(version.empty() ? 2 : 3) +
            "\n"
            "#include \"lib/b.glsl\"\n"
            "void main() { gl_FragColor = vec4(a() + b()); } // @main.frag " +
            std::to_string(version.empty() ? 4 : 5) + "\n";
        const std::string text = prepared(mainText, dir.path + "/main.frag");
        // b.glsl a second time, from the main file: its text once, an empty line in its place.
        EXPECT_EQ(text.find("float b()"), text.rfind("float b()"));
        // Two files, although b.glsl is named by both a.glsl and the main file.
        EXPECT_EQ(includedFilesOf(dir.path + "/main.frag").size(), 2u);
        expectEveryLineMapsBack(text, dir.path + "/main.frag", dir.path);
    }
}

TEST(Includes, WhatCannotBeIncludedIsAnErrorAtTheDirective) {
    const TempDir dir;
    // main.frag is not written to disk here; the test passes only its text and path. The cycle
    // must therefore be recognised by path before a read is tried, or the error would be that the
    // file cannot be read.
    writeFile(dir.path + "/loop.glsl", "#include \"main.frag\"\n");
    writeFile(dir.path + "/self.glsl", "// first\n#include \"self.glsl\"\n");
    struct Case {
        const char *what;
        std::string directive;
        std::string error;
        long line;
        std::string file;
    };
    const Case cases[] = {
        {"missing", "#include \"none.glsl\"",
         "#error cannot read " + dir.path + "/none.glsl: No such file or directory", 2, ""},
        {"a cycle", "#include \"loop.glsl\"",
         "#error #include cycle: " + dir.path + "/main.frag -> " + dir.path + "/loop.glsl -> " +
             dir.path + "/main.frag",
         1, dir.path + "/loop.glsl"},
        {"itself", "#include \"self.glsl\"",
         "#error #include cycle: " + dir.path + "/main.frag -> " + dir.path + "/self.glsl -> " +
             dir.path + "/self.glsl",
         2, dir.path + "/self.glsl"},
        {"no quotes", "#include <lib.glsl>",
         "#error #include takes a file name in double quotes: #include <lib.glsl>", 2, ""},
        {"nothing after", "  #  include",
         "#error #include takes a file name in double quotes: #  include", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FreshRun fresh;
        const std::string text =
            prepared("void f() {}\n" + c.directive + "\nvoid main() {}\n", dir.path + "/main.frag");
        // The line break is part of the search, so the message must end where the expected text
        // does.
        const std::size_t at = text.find(c.error + "\n");
        ASSERT_NE(at, std::string::npos) << text;
        // The line the #error is on, as the compiler and Mesa's preprocessor number it.
        const std::vector<LineRun> runs = lineRunsOf(text);
        // The line breaks before the #error give its index counted from 0, which is how
        // physicalFirst counts. Its distance from the start of its run then gives its number under
        // either rule.
        const long physical = static_cast<long>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        bool found = false;
        for (const LineRun &run : runs) {
            if (physical >= run.physicalFirst && physical < run.physicalFirst + run.count) {
                found = true;
                for (const bool preprocessor : {false, true}) {
                    const long number = (preprocessor ? run.preprocessorFirst : run.compilerFirst) +
                                        (physical - run.physicalFirst);
                    // With -1 for the source number, the place must again follow from the line
                    // number alone.
                    const SourcePlace place = placeOfLine(
                        runs, sourceNamesOf(dir.path + "/main.frag"), number, -1, preprocessor);
                    EXPECT_EQ(place.file, c.file);
                    EXPECT_EQ(place.line, c.line);
                }
                break;
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST(Includes, TwoNamesOfOneFileIncludeItOnceAndEveryFileIsListed) {
    const TempDir dir;
    std::filesystem::create_directories(dir.path + "/lib");
    writeFile(dir.path + "/lib/x.glsl", "float x() { return 1.0; }\n");
    FreshRun fresh;
    const std::string text = prepared("#include \"lib/x.glsl\"\n#include \"lib/../lib/x.glsl\"\n"
                                      "#include \"gone.glsl\"\nvoid main() {}\n",
                                      dir.path + "/m.frag");
    EXPECT_EQ(text.find("float x()"), text.rfind("float x()"));
    const std::vector<IncludedFile> files = includedFilesOf(dir.path + "/m.frag");
    // The second spelling leads to the same file, so it adds neither text nor an entry; the file
    // keeps the path it was first reached by. The missing file is listed as well, marked
    // unreadable. The size is asserted because the entries are then indexed.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].path, dir.path + "/lib/x.glsl");
    EXPECT_TRUE(files[0].readable);
    EXPECT_EQ(files[0].text, "float x() { return 1.0; }\n");
    EXPECT_EQ(files[1].path, dir.path + "/gone.glsl");
    EXPECT_FALSE(files[1].readable);
}

TEST(Includes, FilesThatTogetherCrossTheSourceLimitAreRefused) {
    const TempDir dir;
    // One file of 9 MiB fits under the limit of 16 MiB and two make 18, so the refusal must fall
    // on the second. An #error line stands in for its text, which keeps the result below the
    // limit.
    const std::string big(9u << 20, ' ');
    writeFile(dir.path + "/one.glsl", big + "\n");
    writeFile(dir.path + "/two.glsl", big + "\n");
    FreshRun fresh;
    const std::string text = prepared(
        "#include \"one.glsl\"\n#include \"two.glsl\"\nvoid main() {}\n", dir.path + "/m.frag");
    EXPECT_NE(text.find("#error cannot include " + dir.path +
                        "/two.glsl: the shader would be larger than 16 MiB"),
              std::string::npos);
    EXPECT_LT(text.size(), (std::size_t{16} << 20));
}

TEST(Includes, MessagesOfACompileLogNameTheIncludedFileAndItsLine) {
    const TempDir dir;
    writeFile(dir.path + "/lib.glsl", "float f() {\n    return oops;\n}\n");
    FreshRun fresh;
    const std::string main = dir.path + "/m.frag";
    const std::string text =
        prepared("#version 330 compatibility\n#include \"lib.glsl\"\nvoid main() { x; }\n", main);
    const std::vector<LineRun> runs = lineRunsOf(text);
    const SourceNames names = sourceNamesOf(main);
    // Joins the two interfaces: editorFormLines hands over a number from the log, and placeOfLine
    // finds the file and line. It refers to `runs` and `names`, so both must outlive it.
    const LinePlacer placer = [&](long line, long source, bool preprocessor, std::string &file,
                                  long &ownLine) {
        const SourcePlace place = placeOfLine(runs, names, line, source, preprocessor);
        file = place.file;
        ownLine = place.line;
    };
    // As Mesa numbers them: the compiler drops the source number, the preprocessor keeps it.
    const std::string log = "0:" + std::to_string(names.stride + 2) +
                            "(12): error: `oops' undeclared\n"
                            "0:3(15): error: `x' undeclared\n"
                            "1:" +
                            std::to_string(names.stride + 1) + "(1): preprocessor error: boo\n";
    EXPECT_EQ(editorFormLines(log, {main}, placer),
              (std::vector<std::string>{dir.path + "/lib.glsl:2:12: error: `oops' undeclared",
                                        main + ":3:15: error: `x' undeclared",
                                        dir.path + "/lib.glsl:1:1: error: boo"}));
}

TEST(MainImage, TheFormIsAFileThatDefinesMainImageAndNoMain) {
    // What counts is a definition in the code: a name in a comment, or a variable called main,
    // must not decide the form, and a prototype before the definition must not hide it.
    const struct {
        const char *what;
        const char *text;
        bool form;
    } cases[] = {
        {"mainImage alone", "void mainImage(out vec4 c, in vec2 p) { c = vec4(1.0); }", true},
        {"a prototype and the definition",
         "void mainImage(out vec4, in vec2);\nvoid mainImage (out vec4 c, in vec2 p) {}", true},
        {"and a main", "void mainImage(out vec4 c, in vec2 p) {}\nvoid main() {}", false},
        {"main alone", "void main() { gl_FragColor = vec4(1.0); }", false},
        {"neither", "float f() { return 1.0; }", false},
        {"main only in a comment", "// void main() {}\nvoid mainImage(out vec4 c, in vec2 p) {}",
         true},
        {"mainImage only in a comment", "/* mainImage(o, p) */ void main() {}", false},
        {"a variable called main", "void mainImage(out vec4 c, in vec2 p) { float main = 1.0; }",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inMainImageForm(c.text), c.form);
    }
}

TEST(MainImage, ThePreludeDeclaresWhatTheFileDoesNotAndMapsToNoLine) {
    const TempDir dir;
    FreshRun fresh;
    useMainImagePrelude("#version 330 compatibility");
    // Bit n stands for channel n, so this makes iChannel2 a cube map and leaves iChannel3 a 2D
    // sampler. Both settings must be in place before the text is prepared, as the prelude is
    // written from them.
    setCubeChannels(1u << 2);
    const std::string main = dir.path + "/e.frag";
    const std::string own = "// an effect\n"
                            "uniform vec3 iResolution;\n"
                            "#define iSampleRate 22050.0\n"
                            "void mainImage(out vec4 c, in vec2 p) { c = vec4(p / iResolution.xy, "
                            "0.0, 1.0); } // @e.frag 4\n";
    const std::string text = prepared(own, main);
    // Both settings outlast the call they were made for, so they are taken back as soon as the
    // text exists.
    setPreludeStep(nullptr);
    setCubeChannels(0);
    EXPECT_EQ(text.rfind("#version 330 compatibility\n", 0), 0u) << text;
    // The first and last occurrence being the same means the prelude did not repeat the file's own
    // declaration.
    EXPECT_EQ(text.find("uniform vec3 iResolution;"), text.rfind("uniform vec3 iResolution;"));
    // The file defines this name as a macro. A uniform of that name after it would expand to
    // `uniform float 22050.0;`, which does not compile.
    EXPECT_EQ(text.find("uniform float iSampleRate;"), std::string::npos);
    EXPECT_NE(text.find("uniform samplerCube iChannel2;"), std::string::npos);
    EXPECT_NE(text.find("uniform sampler2D iChannel3;"), std::string::npos);
    EXPECT_NE(text.find("uniform int iFrame;"), std::string::npos);
    EXPECT_NE(text.find("mainImage(colour, gl_FragCoord.xy);"), std::string::npos);
    const std::vector<LineRun> runs = lineRunsOf(text);
    const SourceNames names = sourceNamesOf(main);
    // The prelude's lines and the main it adds are the viewer's: they have no line of the file.
    const std::vector<std::string> lines = linesOf(text);
    for (const LineRun &run : runs) {
        for (long i = 0; i < run.count; ++i) {
            const std::string &line = lines[static_cast<std::size_t>(run.physicalFirst + i)];
            const SourcePlace place = placeOfLine(runs, names, run.compilerFirst + i, 0, false);
            if (line.find("uniform int iFrame;") != std::string::npos ||
                line.find("mainImage(colour") != std::string::npos) {
                EXPECT_EQ(place.line, 0) << line;
            }
            if (line.find("// @e.frag 4") != std::string::npos) {
                EXPECT_EQ(place.line, 4);
                EXPECT_EQ(place.file, "");
            }
        }
    }
    // A file of its own version keeps it, first.
    useMainImagePrelude("#version 330 compatibility");
    // GLSL lets only comments and white space come before #version, so the prelude has to go after
    // the file's own version line, and a #line follows directly. The version asked for is left
    // out, as a shader may have only one.
    const std::string versioned = prepared("// title\n#version 150 compatibility\n" + own, main);
    setPreludeStep(nullptr);
    EXPECT_EQ(versioned.rfind("// title\n#version 150 compatibility\n#line", 0), 0u) << versioned;
    EXPECT_EQ(versioned.find("#version 330"), std::string::npos);
}

TEST(MainImage, AFileDeclaresANameByAUniformOrAMacro) {
    // The name may be any in a list of declarators, not just the first.
    EXPECT_TRUE(declaresName("uniform float a, iTime;", "iTime"));
    EXPECT_TRUE(declaresName("#define iTime 1.0\n", "iTime"));
    // Using a name does not declare it. If it counted, the prelude would leave out a uniform that
    // the file needs.
    EXPECT_FALSE(declaresName("float f() { return iTime; }", "iTime"));
    EXPECT_FALSE(declaresName("// uniform float iTime;\n", "iTime"));
    // Names are compared whole: iTimeDelta begins with iTime but does not declare it.
    EXPECT_FALSE(declaresName("uniform float iTimeDelta;", "iTime"));
}

} // namespace
