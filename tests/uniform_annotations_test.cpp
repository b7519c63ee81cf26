// The ranges and defaults a shader's file writes, read without a display: each form's parts,
// the lines that are malformed or clamp, and #iUniform turned into a plain declaration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputs/uniform_annotations.h"

namespace {

// Each test hands annotation text to parseUniformAnnotations and checks both of its results: the
// returned list of annotations and the problems it adds to the caller's vector. A well-formed line
// gives one annotation and no problem, a malformed line gives one problem and no annotation, and a
// default outside its range gives both. The last test covers withPlainDeclarations, which takes
// the whole shader text and keeps its line count while it rewrites. This struct is one row of the
// first test: a line and the fields expected from it.
struct GoodCase {
    const char *line;
    const char *name;
    const char *label;
    const char *type;
    // One number for each component, so a single number in a vector's constructor is spread:
    // vec4(0.5) is expected as four times 0.5.
    std::vector<double> value;
    // When this is false the line wrote no range, and minimum, maximum and step are all expected
    // to be 0.
    bool ranged;
    double minimum;
    double maximum;
    // 0 where the line gives no step, as in the 'bend' row, which has only a default, a least and
    // a greatest value.
    double step;
    // Follows the written type and not the constructor: color4 with a vec4(...) value still counts
    // as a colour, while vec2 and ivec3 do not.
    bool colour;
};

TEST(UniformAnnotations, EachFormGivesItsNameDefaultRangeAndStep) {
    const std::vector<GoodCase> cases = {
        {"#pragma parameter gamma \"Gamma\" 2.2 1.0 3.0 0.05",
         "gamma",
         "Gamma",
         "",
         {2.2},
         true,
         1.0,
         3.0,
         0.05,
         false},
        {"  #  pragma parameter SCAN_LINES \"Scan lines: strength\" 0.5 0 1 0.1 // dim",
         "SCAN_LINES",
         "Scan lines: strength",
         "",
         {0.5},
         true,
         0,
         1,
         0.1,
         false},
        {"#pragma parameter bend \"\" 3 0 10", "bend", "", "", {3}, true, 0, 10, 0, false},
        {"#iUniform float x = 0.5 in {0.0, 1.0}", "x", "", "float", {0.5}, true, 0, 1, 0, false},
        {"#iUniform float s = 1.0 in { 0.0, 5.0 } step 0.2 // a slider",
         "s",
         "",
         "float",
         {1.0},
         true,
         0,
         5,
         0.2,
         false},
        {"#iUniform int n = -3 in {-5, 5}", "n", "", "int", {-3}, true, -5, 5, 0, false},
        {"#iUniform vec2 p = vec2(0.25, +0.75f)",
         "p",
         "",
         "vec2",
         {0.25, 0.75},
         false,
         0,
         0,
         0,
         false},
        {"#iUniform color3 tint = color3(1.0, 0.5, 0.0)",
         "tint",
         "",
         "color3",
         {1, 0.5, 0},
         false,
         0,
         0,
         0,
         true},
        {"#iUniform color4 c = vec4(0.5) in {0, 1}",
         "c",
         "",
         "color4",
         {0.5, 0.5, 0.5, 0.5},
         true,
         0,
         1,
         0,
         true},
        {"#iUniform ivec3 cells = ivec3(1, 2, 3)",
         "cells",
         "",
         "ivec3",
         {1, 2, 3},
         false,
         0,
         0,
         0,
         false},
    };
    for (const GoodCase &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<AnnotationProblem> problems;
        const std::vector<UniformAnnotation> read = parseUniformAnnotations(
            std::string("#version 120\n") + c.line + "\n", "a.frag", problems);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(problems.empty()) << problems.front().message;
        // ASSERT and not EXPECT, because read[0] below needs an element; a failure here ends the
        // whole test, and the rows after this one are not tried.
        ASSERT_EQ(read.size(), 1U);
        const UniformAnnotation &a = read[0];
        EXPECT_EQ(a.name, c.name);
        EXPECT_EQ(a.label, c.label);
        EXPECT_EQ(a.type, c.type);
        // The doubles are compared exactly, so a number in the text must be read to the same
        // double as the C++ literal, also with a leading + or an f suffix, as in +0.75f.
        EXPECT_EQ(a.value, c.value);
        EXPECT_EQ(a.ranged, c.ranged);
        EXPECT_DOUBLE_EQ(a.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(a.maximum, c.maximum);
        EXPECT_DOUBLE_EQ(a.step, c.step);
        EXPECT_EQ(a.colour, c.colour);
        EXPECT_EQ(a.file, "a.frag");
        EXPECT_EQ(a.line, 2);
    }
}

// The table holds lines that are dropped whole; the text after the loop holds lines that are kept
// with a changed default. The messages are compared in full, so a change of wording has to be made
// here too.
TEST(UniformAnnotations, AMalformedLineIsIgnoredWithWhyAndADefaultOutsideItsRangeClamps) {
    struct BadCase {
        const char *line;
        const char *message;
    };
    const std::vector<BadCase> cases = {
        {"#pragma parameter \"Gamma\" 2.2 1 3 0.1",
         "#pragma parameter needs a uniform's name first; the line is ignored"},
        {"#pragma parameter gamma 2.2 1 3 0.1",
         "#pragma parameter gamma needs a quoted label after the name; the line is ignored"},
        {"#pragma parameter gamma \"Gamma\" 2.2 1",
         "#pragma parameter gamma takes a default, a least and a greatest value and a step "
         "after its label, given 2; the line is ignored"},
        {"#pragma parameter gamma \"Gamma\" 2.2 1 3 0.1 9",
         "#pragma parameter gamma takes a default, a least and a greatest value and a step "
         "after its label, given more; the line is ignored"},
        {"#pragma parameter gamma \"Gamma\" high 1 3 0.1",
         "#pragma parameter gamma: the default, least, greatest and step must be numbers; the "
         "line is ignored"},
        {"#pragma parameter gamma \"Gamma\" 2 3 1 0.1",
         "its range 3 to 1 is empty (the least is written first); the line is ignored"},
        {"#iUniform double d = 1.0",
         "#iUniform: 'double' is not a type it takes (float, int, vec2 to vec4, ivec2 to ivec4, "
         "color3, color4); the line is ignored"},
        {"#iUniform float x in {0, 1}",
         "#iUniform float x needs = and a value of 1 number; the line is ignored"},
        {"#iUniform vec3 v = vec3(1, 2)",
         "#iUniform vec3 v needs = and a value of 3 numbers; the line is ignored"},
        {"#iUniform float x = 0.5 in {0 1}",
         "#iUniform float x: a range is written in {LEAST, GREATEST}; the line is ignored"},
        {"#iUniform float x = 0.5 within {0, 1}",
         "#iUniform float x: only a range (in {LEAST, GREATEST}) and a step may follow the "
         "value; the line is ignored"},
        {"#iUniform int n = 1.5",
         "#iUniform int n: an integer type takes whole numbers, given 1.5; the line is ignored"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<AnnotationProblem> problems;
        // Two empty lines come first and no line end follows, so the line must be reported as 3
        // and must also be read as an unfinished last line.
        const std::vector<UniformAnnotation> read =
            parseUniformAnnotations(std::string("\n\n") + c.line, "a.frag", problems);
        EXPECT_TRUE(read.empty());
        ASSERT_EQ(problems.size(), 1U);
        EXPECT_EQ(problems[0].line, 3);
        // note tells the two kinds of problem apart: false where the line is ignored, true where
        // it is kept and its default moved.
        EXPECT_FALSE(problems[0].note);
        EXPECT_EQ(problems[0].message, c.message);
    }

    std::vector<AnnotationProblem> problems;
    const std::vector<UniformAnnotation> read = parseUniformAnnotations(
        "#iUniform vec2 p = vec2(-1, 0.5) in {0, 1}\n#pragma parameter g \"G\" 4 0 2 0.5\n",
        "a.frag", problems);
    // Both annotations are still returned although each one also adds a problem.
    ASSERT_EQ(read.size(), 2U);
    // Each component is clamped by itself: with the range 0 to 1, -1 becomes 0 while 0.5 stays as
    // written.
    EXPECT_EQ(read[0].value, (std::vector<double>{0, 0.5}));
    EXPECT_EQ(read[1].value, (std::vector<double>{2}));
    ASSERT_EQ(problems.size(), 2U);
    EXPECT_TRUE(problems[0].note);
    EXPECT_EQ(problems[0].line, 1);
    // The message gives every component before and after, also the one that did not change.
    EXPECT_EQ(problems[0].message, "the default -1, 0.5 of 'p' lies outside 0 to 1; it starts at "
                                   "0, 0.5");
    EXPECT_EQ(problems[1].line, 2);
    EXPECT_EQ(problems[1].message, "the default 4 of 'g' lies outside 0 to 2; it starts at 2");
}

// Eight lines go in and eight come out, so the line numbers in a compiler's messages still match
// the user's file.
TEST(UniformAnnotations, IUniformLinesBecomePlainDeclarationsOnTheirOwnLines) {
    const std::string text = "#version 120\n"
                             "#iUniform color3 tint = color3(1.0) in {0, 1} // the colour\n"
                             "#pragma parameter g \"G\" 1 0 2 0.1\n"
                             "uniform float g;\n"
                             "  #iUniform ivec2 cells = ivec2(2, 3)\n"
                             "#iUniform float broken = \n"
                             "#iUniform mystery m = 1\n"
                             "void main() {}";
    // Only the type and the name survive: color3 becomes vec3, and the indent, value, range and
    // trailing comment go. 'broken' has no value, which makes its annotation malformed, yet it is
    // still declared so that code using it can compile. The unknown type 'mystery' leaves its line
    // as it was.
    EXPECT_EQ(withPlainDeclarations(text), "#version 120\n"
                                           "uniform vec3 tint;\n"
                                           "#pragma parameter g \"G\" 1 0 2 0.1\n"
                                           "uniform float g;\n"
                                           "uniform ivec2 cells;\n"
                                           "uniform float broken;\n"
                                           "#iUniform mystery m = 1\n"
                                           "void main() {}");
    // Empty lines and the final line end are kept; the text above shows the other case, where a
    // missing line end is not added.
    EXPECT_EQ(withPlainDeclarations("a\n\n"), "a\n\n");
}

} // namespace
