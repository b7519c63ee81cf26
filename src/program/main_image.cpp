// The mainImage form: telling it, and the prelude and main it gets.
#include "program/main_image.h"

#include <cstddef>
#include <vector>

#include "program/shader_defines.h"
#include "program/shader_includes.h"
#include "base/run.h"

namespace {

// What the prelude depends on besides the shader's text. useMainImagePrelude and setCubeChannels
// write it, and mainImagePrelude reads it afresh each time it runs, so a change shows in the next
// prelude made.
struct MainImageForm {
    // Goes into the prelude of both kinds of text that want one: the mainImage form, and a file
    // with its own main in GL ES's forms.
    std::string preludeVersion;
    // Bit n stands for iChannel n; with 0 all four channels are declared sampler2D.
    unsigned channelsThatAreCubes = 0;
};

MainImageForm &mainImageForm() {
    return runPart<MainImageForm>();
}

// '_' counts as a letter because it may begin an identifier; a digit may only continue one, so the
// scanners test it apart.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The line end is left out on purpose: scanTokens must see it by itself to end a directive.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The words and marks of a text, comments left out, with what a directive line names: one
// forward pass that calls word(text, directive) for each identifier (directive: the line is a
// preprocessor line, and the word follows its "#define") and mark(c) for any other character
// that is not blank.
template <typename Word, typename Mark>
void scanTokens(const std::string &text, Word word, Mark mark) {
    std::size_t at = 0;
    bool lineStart = true;
    bool inDirective = false;
    bool afterDefine = false;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            lineStart = true;
            inDirective = false;
            afterDefine = false;
            ++at;
        } else if (isBlank(c)) {
            ++at;
        } else if (text.compare(at, 2, "//") == 0) {
            // Stops at the line end, not past it, so that the next turn resets lineStart and
            // closes a directive the comment stood in.
            at = text.find('\n', at);
            at = at == std::string::npos ? text.size() : at;
        } else if (text.compare(at, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", at + 2);
            // A comment that is never closed takes the rest of the text. lineStart stays as it
            // was, so a '#' after a comment that opens the line still begins a directive.
            at = close == std::string::npos ? text.size() : close + 2;
        } else if (c == '#' && lineStart) {
            inDirective = true;
            lineStart = false;
            ++at;
        } else if (isLetter(c)) {
            const std::size_t start = at;
            while (at < text.size() && (isLetter(text[at]) || isDigit(text[at]))) {
                ++at;
            }
            const std::string name = text.substr(start, at - start);
            lineStart = false;
            if (inDirective) {
                word(name, afterDefine);
                // True for one word only: in "#define A B", A is reported as defined while
                // "define" and B are not.
                afterDefine = name == "define";
            } else {
                word(name, false);
            }
        } else {
            lineStart = false;
            // Marks inside a directive are withheld, so the '(' of a macro's body does not make
            // inMainImageForm take the name before it for a definition.
            if (!inDirective) {
                mark(c);
            }
            ++at;
        }
    }
}

// The words of a directive line after its '#': "ifdef GL_ES" gives {"ifdef", "GL_ES"}.
std::vector<std::string> directiveWords(const std::string &line) {
    // The line must hold a '#', as the lines usesEsForms passes do. Numbers and marks are skipped,
    // so "#if defined(GL_ES)" gives three words and "#if 0" only "if".
    std::vector<std::string> words;
    std::size_t at = line.find('#') + 1;
    while (at < line.size()) {
        if (isLetter(line[at])) {
            const std::size_t start = at;
            while (at < line.size() && (isLetter(line[at]) || isDigit(line[at]))) {
                ++at;
            }
            words.push_back(line.substr(start, at - start));
        } else {
            ++at;
        }
    }
    return words;
}

// The text with its comments made blanks, its line ends kept.
std::string withoutComments(const std::string &text) {
    // Each character is overwritten in place, so the length and the line breaks stay the same and
    // a directive after a comment of several lines is still on a line of its own.
    std::string out = text;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = at;
        if (out.compare(at, 2, "//") == 0) {
            end = out.find('\n', at);
            end = end == std::string::npos ? out.size() : end;
        } else if (out.compare(at, 2, "/*") == 0) {
            const std::size_t close = out.find("*/", at + 2);
            end = close == std::string::npos ? out.size() : close + 2;
        } else {
            ++at;
            continue;
        }
        for (; at < end; ++at) {
            if (out[at] != '\n') {
                out[at] = ' ';
            }
        }
    }
    return out;
}

bool isEsWord(const std::string &word) {
    return word == "precision" || word == "highp" || word == "mediump" || word == "lowp";
}

} // namespace

// Goes line by line with a stack of the open conditionals, and answers true at the first precision
// word outside a branch meant for GL ES. "precision mediump float;" alone gives true; the same
// line between "#ifdef GL_ES" and "#endif" does not, since desktop GLSL never sees it.
bool usesEsForms(const std::string &text) {
    // One level a conditional: whether its branch now is for GL ES only (GL_ES defined), and
    // whether it tests GL_ES at all (#ifdef GL_ES, #ifndef GL_ES, #if defined(GL_ES), #if GL_ES).
    struct Level {
        bool esOnly = false;
        bool aboutEs = false;
        bool negated = false;
    };
    std::vector<Level> levels;
    // Comments go first because each line is scanned alone below, where the inside of a block
    // comment begun on an earlier line would pass for code.
    const std::string code = withoutComments(text);
    std::size_t start = 0;
    while (start < code.size()) {
        std::size_t end = code.find('\n', start);
        end = end == std::string::npos ? code.size() : end;
        const std::string line = code.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r\f\v");
        if (first == std::string::npos) {
            continue;
        }
        bool inEsBranch = false;
        for (const Level &level : levels) {
            // One ES-only level is enough, however deep the line is nested within it.
            inEsBranch = inEsBranch || level.esOnly;
        }
        if (line[first] == '#') {
            const std::vector<std::string> words = directiveWords(line);
            const std::string name = words.empty() ? std::string() : words[0];
            const bool testsEs =
                words.size() >= 2 &&
                (words[1] == "GL_ES" ||
                 (words[1] == "defined" && words.size() == 3 && words[2] == "GL_ES"));
            if (name == "ifdef" || name == "ifndef" || name == "if") {
                Level level;
                level.aboutEs = testsEs && (name != "if" || words.size() <= 3);
                level.negated = name == "ifndef";
                level.esOnly = level.aboutEs && !level.negated;
                levels.push_back(level);
            } else if ((name == "else" || name == "elif") && !levels.empty()) {
                Level &level = levels.back();
                // After "#ifndef GL_ES" the #else branch is the ES one; after "#ifdef GL_ES" it is
                // the desktop's. An #elif adds a condition of its own, so neither it nor an #else
                // after it counts as ES-only.
                level.esOnly = level.aboutEs && level.negated && name == "else";
                level.aboutEs = level.aboutEs && name == "else";
            } else if (name == "endif" && !levels.empty()) {
                levels.pop_back();
            }
            continue;
        }
        if (inEsBranch) {
            continue;
        }
        bool found = false;
        scanTokens(
            line,
            [&](const std::string &word, bool /*defined*/) { found = found || isEsWord(word); },
            [](char /*c*/) {});
        if (found) {
            return true;
        }
    }
    return false;
}

namespace {

Prelude mainImagePrelude(const std::string &text, const char * /*path*/) {
    Prelude prelude;
    if (!inMainImageForm(text)) {
        // A file of its own main, written with GL ES's forms and no #version, is compiled as
        // the desktop GLSL the prelude names, which takes them (and leaves GL_ES undefined).
        int line = 0;
        int version = 0;
        bool es = false;
        if (versionLineEnd(text, line, version, es) == std::string::npos && usesEsForms(text)) {
            // Only the version is set here: the file has its own main and gets no declarations.
            prelude.wanted = true;
            prelude.version = mainImageForm().preludeVersion;
        }
        return prelude;
    }
    prelude.wanted = true;
    prelude.version = mainImageForm().preludeVersion;
    for (const SiteInput &input : siteInputs(mainImageForm().channelsThatAreCubes)) {
        // An input the text declares itself is left out, as a second declaration could clash with
        // the first, say a samplerCube iChannel0 with a sampler2D one.
        if (!declaresName(text, input.name)) {
            prelude.declarations += input.declaration + "\n";
        }
    }
    // Pixel centres, as gl_FragCoord gives them; what mainImage leaves unwritten reads 0.
    prelude.mainFunction = "void main() {\n"
                           "    vec4 colour = vec4(0.0);\n"
                           "    mainImage(colour, gl_FragCoord.xy);\n"
                           "    gl_FragColor = colour;\n"
                           "}\n";
    return prelude;
}

} // namespace

// pending holds the last word until a mark comes: in "void mainImage (" it is "mainImage" when '('
// arrives, blanks not being reported. A text that also has main( is refused, since the prelude's
// main would define it twice.
bool inMainImageForm(const std::string &text) {
    bool mainImage = false;
    bool main = false;
    // A name directly followed by '(' (blanks between) is a call or a definition.
    std::string pending;
    scanTokens(
        text, [&](const std::string &name, bool /*defined*/) { pending = name; },
        [&](char c) {
            if (c == '(') {
                mainImage = mainImage || pending == "mainImage";
                main = main || pending == "main";
            }
            pending.clear();
        });
    return mainImage && !main;
}

std::vector<SiteInput> siteInputs(unsigned cubeChannels) {
    std::vector<SiteInput> inputs = {
        {"iResolution", "uniform vec3 iResolution;"},
        {"iTime", "uniform float iTime;"},
        {"iTimeDelta", "uniform float iTimeDelta;"},
        {"iFrameRate", "uniform float iFrameRate;"},
        {"iFrame", "uniform int iFrame;"},
        {"iMouse", "uniform vec4 iMouse;"},
        {"iDate", "uniform vec4 iDate;"},
        {"iChannelTime", "uniform float iChannelTime[4];"},
        {"iChannelResolution", "uniform vec3 iChannelResolution[4];"},
        {"iSampleRate", "uniform float iSampleRate;"},
    };
    for (unsigned channel = 0; channel < 4; ++channel) {
        const std::string name = "iChannel" + std::to_string(channel);
        // With cubeChannels 5 (binary 101), iChannel0 and iChannel2 are samplerCube, the other two
        // sampler2D.
        const bool cube = (cubeChannels & (1u << channel)) != 0;
        inputs.push_back(
            {name, std::string("uniform ") + (cube ? "samplerCube " : "sampler2D ") + name + ";"});
    }
    return inputs;
}

// Counts a name defined as a macro or met between "uniform" and the next ';', so "uniform float a,
// iTime;" declares iTime too. A mere use, as in "x = iTime;" or "#define T iTime", does not count.
bool declaresName(const std::string &text, const std::string &name) {
    bool declared = false;
    bool inUniform = false;
    scanTokens(
        text,
        [&](const std::string &word, bool defined) {
            if (word == name && (defined || inUniform)) {
                declared = true;
            } else if (word == "uniform") {
                inUniform = true;
            }
        },
        [&](char c) {
            if (c == ';') {
                inUniform = false;
            }
        });
    return declared;
}

// Stores the version and registers mainImagePrelude as the prelude step; setCubeChannels only
// stores its mask.
void useMainImagePrelude(const std::string &version) {
    mainImageForm().preludeVersion = version;
    setPreludeStep(mainImagePrelude);
}

void setCubeChannels(unsigned cubeChannels) {
    mainImageForm().channelsThatAreCubes = cubeChannels;
}
