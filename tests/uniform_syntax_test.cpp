// The text side of the program's own uniforms, without a display: NAME=VALUES, a uniforms
// file's lines, where a source declares a uniform, and --define's insertion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fresh_run.h"
#include "inputs/uniform_declarations.h"
#include "inputs/uniform_syntax.h"
#include "program/shader_defines.h"

namespace {

// These tests follow a uniform's value from text to a UniformSetting, then look at the shader's
// side of the same names. parseUniformAssignment reads one NAME=VALUES into the caller's setting,
// or returns false and fills problem; parseUniformsText does this for a whole file and gathers the
// failures by line. uniformDeclarationLine finds where a source declares a name, and withDefines
// inserts the definitions added earlier through addShaderDefine. Value sources and definitions are
// registered by calls that return no handle, so they must come before the text that relies on
// them. This struct is one row of accepted assignments.
struct GoodCase {
    const char *text;
    const char *name;
    // Empty when the value is a live source, since the numbers are then not in the text.
    std::vector<double> numbers;
    LiveSource live;
    // Set when true or false was written as a word, although the words are also stored as 1 and 0;
    // a float can then refuse 'true' while accepting 1.
    bool boolWords;
    // Set as soon as one number of the list is not whole, as in '-0.5 , +1e-1'.
    bool fractions;
};

// Spaces around the name, the '=' and the commas are dropped, and a name may have indices and
// members in any mix, as in lights[1].w[0].
TEST(UniformSyntax, AssignmentsGiveTheirNameNumbersAndSources) {
    const std::vector<GoodCase> cases = {
        {"Zoom=2", "Zoom", {2}, LiveSource::none, false, false},
        {" centre = -0.5 , +1e-1 ", "centre", {-0.5, 0.1}, LiveSource::none, false, true},
        {"w[2]=3", "w[2]", {3}, LiveSource::none, false, false},
        {"light.colour=1,.5,2.", "light.colour", {1, 0.5, 2}, LiveSource::none, false, true},
        {"lights[1].w[0]=7", "lights[1].w[0]", {7}, LiveSource::none, false, false},
        {"b=true,false,1", "b", {1, 0, 1}, LiveSource::none, true, false},
        {"t=@seconds", "t", {}, LiveSource::seconds, false, false},
        {"m = @mouse ", "m", {}, LiveSource::mouse, false, false},
        {"n=@normalmatrix", "n", {}, LiveSource::normalMatrix, false, false},
        {"v = @viewinverse", "v", {}, LiveSource::viewInverse, false, false},
        {"d=@delta", "d", {}, LiveSource::delta, false, false},
    };
    for (const GoodCase &c : cases) {
        SCOPED_TRACE(c.text);
        UniformSetting setting;
        std::string problem;
        ASSERT_TRUE(parseUniformAssignment(c.text, setting, problem)) << problem;
        EXPECT_EQ(setting.name, c.name);
        EXPECT_EQ(setting.numbers, c.numbers);
        EXPECT_EQ(setting.live, c.live);
        EXPECT_EQ(setting.boolWords, c.boolWords);
        EXPECT_EQ(setting.fractions, c.fractions);
    }
}

// The live sources' table: each named row is read back as its own source (a name another row
// shadows, or a copied one, is not), and only the conventions' own and none have no name.
TEST(UniformSyntax, EachLiveSourceIsReadByItsOwnName) {
    // Gathered in the order of the enum, so the list compared at the end must be in that order
    // too.
    std::vector<LiveSource> unnamed;
    // Walks the values from 0 up to count, which relies on count staying the last enumerator and
    // on the values having no gaps.
    for (int i = 0; i < static_cast<int>(LiveSource::count); ++i) {
        const auto source = static_cast<LiveSource>(i);
        const std::string name = liveSourceName(source);
        SCOPED_TRACE(i);
        if (name.empty()) {
            unnamed.push_back(source);
            continue;
        }
        UniformSetting setting;
        std::string problem;
        // The name already carries its '@', so it can stand as the whole value after '='.
        ASSERT_TRUE(parseUniformAssignment("u=" + name, setting, problem)) << problem;
        EXPECT_EQ(setting.live, source) << name;
    }
    // A new source without a name fails here until it is added to the list, so a forgotten row in
    // the table does not go unnoticed.
    EXPECT_EQ(unnamed, (std::vector<LiveSource>{
                           LiveSource::none, LiveSource::siteDate, LiveSource::mouseFraction,
                           LiveSource::surfaceSize, LiveSource::channel0Resolution,
                           LiveSource::channel1Resolution, LiveSource::channel2Resolution,
                           LiveSource::channel3Resolution}));
}

// The message quotes the smallest wrong part: the whole text when the '=' or the name is missing,
// the list for an empty value, and otherwise the one word. inf, nan and hexadecimal are refused,
// as is 1e400, which is beyond a double's range. The last row spells out the known sources in
// order, so adding a source changes it.
TEST(UniformSyntax, MalformedAssignmentsSayWhatIsWrong) {
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"Zoom", "'Zoom' has no '=' (NAME=VALUES)"},
        {" =1", "' =1' has no name before '='"},
        {"2x=1", "'2x' is not a uniform's name"},
        {"w[]=1", "'w[]' is not a uniform's name"},
        {"a.=1", "'a.' is not a uniform's name"},
        {"Zoom=", "no value for 'Zoom'"},
        {"Zoom=1,,2", "an empty value in '1,,2'"},
        {"Zoom=one", "'one' is not a number"},
        {"Zoom=inf", "'inf' is not a number"},
        {"Zoom=nan", "'nan' is not a number"},
        {"Zoom=0x10", "'0x10' is not a number"},
        {"Zoom=1e400", "'1e400' is not a number"},
        {"Zoom=1e", "'1e' is not a number"},
        {"Zoom=TRUE", "'TRUE' is not a number"},
        {"t=@seconds 2", "@seconds takes nothing after it, given '2'"},
        {"t=@time", "unknown source '@time' (known: @frame, @seconds, @resolution, @mouse, "
                    "@date, @modelview, @projection, @mvp, @normalmatrix, @lightposition, "
                    "@model, @view, @camera, @light, @identity, @modelinverse, @viewinverse, "
                    "@projectioninverse, @modelviewinverse, @mvpinverse, @modelcamera, "
                    "@modellight, @delta, @framerate)"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        UniformSetting setting;
        std::string problem;
        EXPECT_FALSE(parseUniformAssignment(text, setting, problem));
        EXPECT_EQ(problem, expected);
    }
}

TEST(UniformSyntax, ASourceOfAnotherModuleIsHandedOnWithItsArgument) {
    // Must come before the parse: a word after '@' that is not known is refused, as '@time' is in
    // the test above.
    registerValueSource("texturetest");
    UniformSetting setting;
    std::string problem;
    ASSERT_TRUE(
        parseUniformAssignment("bricks = @texturetest images/my bricks.png", setting, problem))
        << problem;
    EXPECT_EQ(setting.source, "texturetest");
    // The spaces before the argument are dropped but the one inside it stays, so a file's name
    // needs no quotes.
    EXPECT_EQ(setting.argument, "images/my bricks.png");
    EXPECT_FALSE(parseUniformAssignment("bricks = @texturetest", setting, problem));
    EXPECT_EQ(problem, "@texturetest needs a file after it");
}

// Settings right after the word; parentheses further on are the argument's own (a file's
// name).
TEST(UniformSyntax, AChannelsSettingsFollowTheWordAndNotTheArgument) {
    // Registered again here so that this test does not depend on the one above having run.
    registerValueSource("texturetest");
    UniformSetting setting;
    std::string problem;
    // The space between the word and '(1)' decides it: only a parenthesis that touches the word
    // opens the settings.
    ASSERT_TRUE(parseUniformAssignment("p = @texturetest photo (1).png", setting, problem));
    EXPECT_EQ(setting.argument, "photo (1).png");
    EXPECT_FALSE(setting.channel.written);
    // Commas and spaces both separate the settings, and the second pair of parentheses stays in
    // the argument.
    ASSERT_TRUE(parseUniformAssignment("p = @texturetest( mirror,flip  nearest) photo (1).png",
                                       setting, problem))
        << problem;
    EXPECT_EQ(setting.argument, "photo (1).png");
    EXPECT_EQ(setting.channel.filter, ChannelFilter::nearest);
    EXPECT_EQ(setting.channel.wrap, ChannelWrap::mirror);
    EXPECT_TRUE(setting.channel.flip);
    // The text has a fixed order of filter, wrap, flip, whatever order was written: 'mirror,flip
    // nearest' comes back as nearest, mirror, flip.
    EXPECT_EQ(channelSettingsText(setting.channel), "(nearest, mirror, flip)");
    // Empty parentheses count as written settings that choose nothing. The same setting object
    // held nearest from the parse before, so the unset filter also shows that old choices do not
    // linger.
    ASSERT_TRUE(parseUniformAssignment("p = @texturetest() a.png", setting, problem));
    EXPECT_EQ(channelSettingsText(setting.channel), "()");
    EXPECT_EQ(setting.channel.filter, ChannelFilter::unset);
}

TEST(UniformSyntax, AFileGivesOneSettingALineWithItsLineAndSaysWhichLinesAreWrong) {
    const std::string text = "# values\n"
                             "\n"
                             "Zoom = 1.5   # the zoom\n"
                             "  Centre=1,2\n"
                             "Zoom 3\n"
                             "Colour = 1, x, 3\r\n"
                             "n = 4";
    std::vector<UniformsFileProblem> problems;
    const std::vector<UniformSetting> settings = parseUniformsText(text, "my.uniforms", problems);
    // A wrong line does not stop the reading: 'n = 4' comes after both bad lines and is still the
    // third setting.
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(settings[0].name, "Zoom");
    EXPECT_EQ(settings[0].origin, "my.uniforms:3");
    EXPECT_EQ(settings[1].origin, "my.uniforms:4");
    EXPECT_EQ(settings[1].numbers, (std::vector<double>{1, 2}));
    EXPECT_EQ(settings[2].origin, "my.uniforms:7") << "a last line without its line end";
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 5);
    EXPECT_EQ(problems[0].message, "'Zoom 3' has no '=' (NAME=VALUES)");
    EXPECT_EQ(problems[1].line, 6);
    // The name is known here because the '=' was found and only a value was wrong.
    EXPECT_EQ(problems[1].name, "Colour") << "so that it keeps its last good value";
    EXPECT_EQ(problems[1].message, "'x' is not a number");
}

TEST(UniformDeclarations, TheDeclaratorsLineFollowingCommentsAndLineDirectives) {
    const std::string source = "#version 120\n"           // 1
                               "// uniform float Zoom;\n" // 2
                               "/* uniform float Zoom;\n" // 3
                               "   */ uniform float a,\n" // 4
                               "    Zoom[2], c = 1.0;\n"  // 5
                               "struct S { float k; };\n" // 6
                               "uniform S s;\n"           // 7
                               "#line 40\n"               // 8: the next is 41 in 1.20
                               "uniform vec2 later;\n"    // 41
                               "float Other;\n";
    // The declaration starts after a block comment that closes on the same line, so the comment
    // must be skipped without losing the rest of the line.
    EXPECT_EQ(uniformDeclarationLine(source, "a"), 4);
    EXPECT_EQ(uniformDeclarationLine(source, "Zoom"), 5);
    EXPECT_EQ(uniformDeclarationLine(source, "c"), 5);
    EXPECT_EQ(uniformDeclarationLine(source, "s"), 7);
    EXPECT_EQ(uniformDeclarationLine(source, "later"), 41);
    EXPECT_EQ(uniformDeclarationLine(source, "k"), 0) << "a struct's member is no uniform";
    // 0 means not found, here for a plain global variable.
    EXPECT_EQ(uniformDeclarationLine(source, "Other"), 0);
    EXPECT_EQ(uniformDeclarationLine("#version 330 core\n#line 40\nuniform mat4 m;\n", "m"), 40);
}

TEST(ShaderDefines, DefinitionsFollowTheVersionLineAndALineDirectiveKeepsTheNumbers) {
    FreshRun fresh;
    // With nothing defined the text comes back unchanged, without even a #line. This has to be
    // checked before the two definitions below are added.
    EXPECT_EQ(withDefines("#version 120\nvoid main() {}\n"), "#version 120\nvoid main() {}\n");
    addShaderDefine("A", "2");
    addShaderDefine("B", "1");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"#version 120\nx\n", "#version 120\n#define A 2\n#define B 1\n#line 1\nx\n"},
        {"// c\n\n  #version 120\nx\n",
         "// c\n\n  #version 120\n#define A 2\n#define B 1\n#line 3\nx\n"},
        {"#version 330 core\nx\n", "#version 330 core\n#define A 2\n#define B 1\n#line 2\nx\n"},
        {"#version 300 es\nx\n", "#version 300 es\n#define A 2\n#define B 1\n#line 2\nx\n"},
        // A block comment before #version, as course shaders open with their title.
        {"/*\n * wood.vert\n */\n#version 120\nx\n",
         "/*\n * wood.vert\n */\n#version 120\n#define A 2\n#define B 1\n#line 4\nx\n"},
        {"/* a */ /* b\n */ // c\r\n#version 330 core\nx\n",
         "/* a */ /* b\n */ // c\r\n#version 330 core\n#define A 2\n#define B 1\n#line 4\nx\n"},
        {"/* #version 120 */ x\n", "#define A 2\n#define B 1\n#line 0\n/* #version 120 */ x\n"},
        {"/* never closed\n#version 120\n",
         "#define A 2\n#define B 1\n#line 0\n/* never closed\n#version 120\n"},
        {"x\n", "#define A 2\n#define B 1\n#line 0\nx\n"},
        {"#extension GL_EXT_gpu_shader4 : enable\nx\n",
         "#define A 2\n#define B 1\n#line 0\n#extension GL_EXT_gpu_shader4 : enable\nx\n"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(withDefines(text), expected);
    }
}

} // namespace
