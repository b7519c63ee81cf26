// The driver-log parser: each driver's message forms, link logs, and the odd lines real
// drivers print.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "program/compiler_log.h"

namespace {

using Lines = std::vector<std::string>;

// Gives driver logs to editorFormLines and compares the whole list of lines it returns, so their
// text, number and order all count. A located message comes out as file:line:column: severity:
// message, without the parts the log does not have. The rows of cases run one by one through the
// parameterised EditorFormLinesTest, which passes just a log and its files. The plain tests after
// it cover what the table does not: the kinds of the files' stages, and an empty list of files.
const Lines vert = {"a.vert"};
const Lines frag = {"b.frag"};
// Two files stand for a link log. A message that belongs to no single stage comes out once for
// each file, in this order, so a.vert's line is first.
const Lines both = {"a.vert", "b.frag"};

struct LogCase {
    // Also the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores; GoogleTest refuses others.
    const char *name;
    // A std::string and not a char pointer, so that a log can hold a NUL with more text behind it.
    std::string log;
    Lines files;
    // Everything the log gives, in order; an empty list means that all of it is dropped.
    Lines expected;
};

// GoogleTest finds this by argument lookup, so it must stay in LogCase's namespace. Without it, a
// parameter would be printed as raw bytes.
void PrintTo(const LogCase &c, std::ostream *out) {
    *out << c.name;
}

class EditorFormLinesTest : public testing::TestWithParam<LogCase> {};

TEST_P(EditorFormLinesTest, RewritesTheLog) {
    const LogCase &c = GetParam();
    // The optional arguments are left at their defaults here, so in these rows the sections of a
    // link log find their files without being told the kinds.
    EXPECT_EQ(editorFormLines(c.log, c.files), c.expected);
}

// Stands before cases because objects of one file are initialised in the order of their
// definitions, and the rows copy this string.
const std::string longText(100000, 'x');

// The leading source number is dropped, and a line number of 0 means no location. An indented
// message at the place of the one before becomes a note, and repeats are compared together with
// their notes: in AMessageAndItsContinuationRepeatedComeOnce the second group equals the first and
// goes, while the third differs in f(vec2) and stays whole. An unknown line is passed on with its
// spaces. The NUL rows give their length, 20 and 42, because a plain literal would end at the NUL;
// the space after \0 keeps the next 0 out of the escape.
const LogCase cases[] = {
    // Mesa, as llvmpipe prints it.
    {"MesaError",
     "0:4(1): error: syntax error, unexpected '}', expecting ',' or ';'\n",
     vert,
     {"a.vert:4:1: error: syntax error, unexpected '}', expecting ',' or ';'"}},
    {"MesaPreprocessorError",
     "0:2(1): preprocessor error: Illegal non-directive after #\n",
     frag,
     {"b.frag:2:1: error: Illegal non-directive after #"}},
    {"MesaWarning",
     "0:2(44): warning: `x' used uninitialized\n",
     frag,
     {"b.frag:2:44: warning: `x' used uninitialized"}},
    {"MesaSeveralInOrder",
     "0:2(35): error: `undeclared' undeclared\n"
     "0:2(30): error: cannot construct `vec4' from a non-numeric data type\n",
     frag,
     {"b.frag:2:35: error: `undeclared' undeclared",
      "b.frag:2:30: error: cannot construct `vec4' from a non-numeric data type"}},
    {"MesaCandidatesAreNotesUnderTheirMessage",
     "0:3(30): error: no matching function for call to `texture(sampler2D, float)'; candidates "
     "are:\n"
     "0:3(30): error:    vec4 texture(sampler1D, float)\n"
     "0:3(30): error:    ivec4 texture(isampler1D, float)\n"
     "0:4(2): error:    an indented message of its own place\n",
     frag,
     {"b.frag:3:30: error: no matching function for call to `texture(sampler2D, float)'; "
      "candidates are:",
      "b.frag:3:30: note: vec4 texture(sampler1D, float)",
      "b.frag:3:30: note: ivec4 texture(isampler1D, float)",
      "b.frag:4:2: error: an indented message of its own place"}},
    {"AMessageAndItsContinuationRepeatedComeOnce",
     "0:3(30): error: no match; candidates are:\n"
     "0:3(30): error:    vec4 f(float)\n"
     "0:3(30): error: no match; candidates are:\n"
     "0:3(30): error:    vec4 f(float)\n"
     "0:3(30): error: no match; candidates are:\n"
     "0:3(30): error:    vec4 f(vec2)\n",
     frag,
     {"b.frag:3:30: error: no match; candidates are:", "b.frag:3:30: note: vec4 f(float)",
      "b.frag:3:30: error: no match; candidates are:", "b.frag:3:30: note: vec4 f(vec2)"}},
    {"MesaLineZeroMeansNoLine", "0:0(0): error: no main\n", vert, {"a.vert: error: no main"}},
    {"MesaErrorWordInsideTheMessageIsNotSplit",
     "0:2(5): error: syntax error: unexpected NEW_IDENTIFIER\n",
     vert,
     {"a.vert:2:5: error: syntax error: unexpected NEW_IDENTIFIER"}},
    // Link messages name no file, so they name both; Mesa ends the last without a line end.
    {"MesaLinkMessageNamesBoth",
     "error: linking with uncompiled/unspecialized shader",
     both,
     {"a.vert: error: linking with uncompiled/unspecialized shader",
      "b.frag: error: linking with uncompiled/unspecialized shader"}},
    // Both shaders failed: Mesa runs the two messages together on one line.
    {"MesaLinkMessagesRunTogether",
     "error: linking with uncompiled/unspecialized shadererror: vertex shader does not write",
     both,
     {"a.vert: error: linking with uncompiled/unspecialized shader",
      "b.frag: error: linking with uncompiled/unspecialized shader",
      "a.vert: error: vertex shader does not write",
      "b.frag: error: vertex shader does not write"}},
    // Mesa repeats a varying message, each repeat behind the previous one's stray full stop.
    {"MesaRepeatedLinkMessageWithStrayFullStops",
     "error: fragment shader varying v not written by vertex shader\n"
     ".error: fragment shader varying v not written by vertex shader\n"
     ".error: fragment shader varying v not written by vertex shader\n.",
     both,
     {"a.vert: error: fragment shader varying v not written by vertex shader",
      "b.frag: error: fragment shader varying v not written by vertex shader"}},
    {"LocatedLinkMessageNamesBothWithItsLocation",
     "0:3(5): error: x redeclared\n",
     both,
     {"a.vert:3:5: error: x redeclared", "b.frag:3:5: error: x redeclared"}},
    // NVIDIA.
    {"NvidiaError",
     "0(3) : error C0000: syntax error, unexpected ';', expecting \"::\" at token \";\"\n",
     vert,
     {"a.vert:3: error: C0000: syntax error, unexpected ';', expecting \"::\" at token \";\""}},
    {"NvidiaWarning",
     "0(12) : warning C7022: unrecognized profile specifier \"foo\"\n",
     frag,
     {"b.frag:12: warning: C7022: unrecognized profile specifier \"foo\""}},
    {"NvidiaWithoutSourceOrLine",
     "(0) : error C5145: must write to gl_Position\n",
     vert,
     {"a.vert: error: C5145: must write to gl_Position"}},
    // NVIDIA's link log sorts the messages under the stage they belong to.
    {"NvidiaLinkLogSections",
     "Vertex info\n-----------\n0(3) : error C0000: bad\n\n"
     "Fragment info\n-------------\n0(5) : error C1008: undefined variable \"x\"\n",
     both,
     {"a.vert:3: error: C0000: bad", "b.frag:5: error: C1008: undefined variable \"x\""}},
    // glslang, AMD, Intel, Apple.
    {"GlslangErrorAndItsSummary",
     "ERROR: 0:3: 'foo' : undeclared identifier \n"
     "ERROR: 1 compilation errors.  No code generated.\n\n",
     frag,
     {"b.frag:3: error: 'foo' : undeclared identifier"}},
    {"GlslangWarning",
     "WARNING: 0:7: 'x' : unused variable\n",
     frag,
     {"b.frag:7: warning: 'x' : unused variable"}},
    {"GlslangColumn",
     "ERROR: 0:3:12: 'x' : undeclared identifier\n",
     frag,
     {"b.frag:3:12: error: 'x' : undeclared identifier"}},
    {"GlslangLinkMessageWithoutLocation",
     "ERROR: Linking fragment stage: Missing entry point: Each stage requires one entry point\n",
     both,
     {"a.vert: error: Linking fragment stage: Missing entry point: Each stage requires one "
      "entry point",
      "b.frag: error: Linking fragment stage: Missing entry point: Each stage requires one "
      "entry point"}},
    {"AmdCodesAndSummary",
     "ERROR: 0:3: error(#143) Undeclared identifier: foo\n"
     "ERROR: error(#273) 1 compilation errors.  No code generated",
     frag,
     {"b.frag:3: error: error(#143) Undeclared identifier: foo"}},
    {"AppleError",
     "ERROR: 0:3: Use of undeclared identifier 'foo'\n",
     frag,
     {"b.frag:3: error: Use of undeclared identifier 'foo'"}},
    // Summaries and success notices say nothing about the source.
    {"SummariesAndSuccessNoticesAreDropped",
     "2 compilation errors.  No code generated.\n"
     "Vertex shader was successfully compiled to run on hardware.\n"
     "No errors.\n"
     "Fragment shader(s) linked, vertex shader(s) linked.\n",
     both,
     {}},
    // Odd lines.
    {"EmptyLog", "", vert, {}},
    {"OnlyBlankLines", "\n\n  \n\t\n", vert, {}},
    {"CrLfLineEnds",
     "0:4(1): error: syntax error\r\n0:5(2): warning: unused\r\nodd line\r\n",
     vert,
     {"a.vert:4:1: error: syntax error", "a.vert:5:2: warning: unused", "a.vert: odd line"}},
    {"TrailingNul", std::string("0:4(1): error: bad\n\0", 20), vert, {"a.vert:4:1: error: bad"}},
    {"NothingAfterANul",
     std::string("0:4(1): error: bad\0 0:9(9): error: hidden\n", 42),
     vert,
     {"a.vert:4:1: error: bad"}},
    {"UnrecognisedLinePassedOnWhole",
     "\tinternal compiler failure: please report  \n",
     vert,
     {"a.vert: \tinternal compiler failure: please report  "}},
    {"UnrecognisedLineNamesBothInALinkLog",
     "Link failed.\n",
     both,
     {"a.vert: Link failed.", "b.frag: Link failed."}},
    {"AlmostMesaIsPassedOn", "0:4(1) error: no colon\n", vert, {"a.vert: 0:4(1) error: no colon"}},
    {"VeryLongMessage", "0:1(1): error: " + longText, vert, {"a.vert:1:1: error: " + longText}},
    {"VeryLongUnrecognisedLine", longText + "\n" + longText, vert, {"a.vert: " + longText}},
    {"HugeLineNumberKeptAsWritten",
     "0:123456789012345678901234567890(7): error: far\n",
     vert,
     {"a.vert:123456789012345678901234567890:7: error: far"}},
};

// Makes one test of each row, such as DriverLogs/EditorFormLinesTest.RewritesTheLog/MesaError, so
// a single driver's form can be run by a filter.
INSTANTIATE_TEST_SUITE_P(DriverLogs, EditorFormLinesTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<LogCase> &info) {
                             // Without this function the tests would be numbered, and a new row in
                             // the middle would rename those after it.
                             return std::string(info.param.name);
                         });

// A link log's sections go to the file of the stage their kind names, in whatever order the
// stages come, and to the one file there is when the other stage is the viewer's own.
TEST(EditorFormLines, LinkLogSectionsFollowTheKindsOfTheFilesStages) {
    // The line numbers 3 and 5 tell the two sections apart in the results below.
    const std::string log = "Vertex info\n-----------\n0(3) : error C0000: bad\n\n"
                            "Fragment info\n-------------\n0(5) : error C0001: worse\n";
    // The kinds run parallel to the files: b.frag is the fragment shader and a.vert the vertex
    // shader. The files are listed the other way round than in the table, so a choice by position
    // would swap the names. The output keeps the log's order, vertex message first. The
    // parentheses around Lines keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(
        editorFormLines(log, {"b.frag", "a.vert"}, nullptr, {GL_FRAGMENT_SHADER, GL_VERTEX_SHADER}),
        (Lines{"a.vert:3: error: C0000: bad", "b.frag:5: error: C0001: worse"}));
    EXPECT_EQ(editorFormLines(log, {"b.frag"}, nullptr, {GL_FRAGMENT_SHADER}),
              (Lines{"b.frag:3: error: C0000: bad", "b.frag:5: error: C0001: worse"}));
}

TEST(EditorFormLines, NoFileNameStillGivesTheLocation) {
    // An empty list still gives one line and not none: the name is empty, and the colon before the
    // 4 stays.
    EXPECT_EQ(editorFormLines("0:4(1): error: bad", {}), Lines{":4:1: error: bad"});
}

} // namespace
