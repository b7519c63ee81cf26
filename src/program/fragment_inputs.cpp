// The inputs a fragment-only shader declares, what their names say they are, and the vertex
// shader that writes them.
//
// Written here: the declarations are found by a small pass over the text's tokens at the top
// level (GL tells a program's fragment inputs only from GL 4.3 on, and only those the shader
// uses, after a link that has already accepted the ones nothing writes).
#include "program/fragment_inputs.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The tokens of text outside comments and preprocessor lines: words (names, numbers) and single
// marks.
std::vector<std::string> tokensOf(const std::string &text) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    bool lineStart = true;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            lineStart = true;
            ++at;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++at;
        } else if (text.compare(at, 2, "//") == 0 || (c == '#' && lineStart)) {
            // A directive runs to its line's end, and on past a line end after a backslash.
            do {
                at = text.find('\n', at);
                at = at == std::string::npos ? text.size() : at + 1;
            } while (c == '#' && at >= 2 && at < text.size() && text[at - 2] == '\\');
            lineStart = true;
        } else if (text.compare(at, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", at + 2);
            at = close == std::string::npos ? text.size() : close + 2;
        } else if (isWordChar(c)) {
            const std::size_t start = at;
            while (at < text.size() && isWordChar(text[at])) {
                ++at;
            }
            tokens.push_back(text.substr(start, at - start));
            lineStart = false;
        } else {
            tokens.emplace_back(1, c);
            ++at;
            lineStart = false;
        }
    }
    return tokens;
}

// The qualifiers an output must repeat: interpolation, sampling, invariance.
bool isMatchedQualifier(const std::string &word) {
    static const char *const words[] = {"smooth", "flat",      "noperspective", "centroid",
                                        "sample", "invariant", "precise"};
    return std::any_of(std::begin(words), std::end(words),
                       [&](const char *qualifier) { return word == qualifier; });
}

bool isQualifier(const std::string &word) {
    return isMatchedQualifier(word) || word == "highp" || word == "mediump" || word == "lowp" ||
           word == "patch";
}

// Past the parenthesised list that starts at tokens[at] ("(").
std::size_t pastParentheses(const std::vector<std::string> &tokens, std::size_t at) {
    int depth = 0;
    for (; at < tokens.size(); ++at) {
        depth += tokens[at] == "(" ? 1 : tokens[at] == ")" ? -1 : 0;
        if (depth == 0) {
            return at + 1;
        }
    }
    return at;
}

// Past a declaration's qualifiers from tokens[at]; input: whether "in" or "varying" was among
// them; matched: those an output must repeat, if asked for.
std::size_t pastQualifiers(const std::vector<std::string> &tokens, std::size_t at, bool &input,
                           std::string *matched = nullptr) {
    input = false;
    while (at < tokens.size()) {
        const std::string &word = tokens[at];
        if (word == "layout" && at + 1 < tokens.size() && tokens[at + 1] == "(") {
            const std::size_t end = pastParentheses(tokens, at + 1);
            if (matched != nullptr) {
                *matched += "layout";
                for (std::size_t i = at + 1; i < end; ++i) {
                    const bool spaced =
                        tokens[i] == "=" || tokens[i - 1] == "=" || tokens[i - 1] == ",";
                    *matched += (spaced ? " " : "") + tokens[i];
                }
                *matched += " ";
            }
            at = end;
        } else if (word == "in" || word == "varying") {
            input = true;
            ++at;
        } else if (isQualifier(word)) {
            if (matched != nullptr && isMatchedQualifier(word)) {
                *matched += word + " ";
            }
            ++at;
        } else {
            break;
        }
    }
    return at;
}

// Past "[...]" at tokens[at], if there is one; array says whether there was.
std::size_t pastBrackets(const std::vector<std::string> &tokens, std::size_t at, bool &array) {
    while (at < tokens.size() && tokens[at] == "[") {
        array = true;
        while (at < tokens.size() && tokens[at] != "]") {
            ++at;
        }
        ++at;
    }
    return at;
}

// One top-level declaration (without its ';'): its inputs.
void inputsOfDeclaration(const std::vector<std::string> &tokens, std::vector<FragmentInput> &out) {
    bool input = false;
    std::string qualifiers;
    std::size_t at = pastQualifiers(tokens, 0, input, &qualifiers);
    if (!input || at >= tokens.size()) {
        return;
    }
    const std::string &type = tokens[at++];
    bool arrayType = false;
    at = pastBrackets(tokens, at, arrayType);
    while (at < tokens.size()) {
        FragmentInput declared;
        declared.name = tokens[at++];
        declared.type = type;
        declared.array = arrayType;
        declared.qualifiers = qualifiers;
        at = pastBrackets(tokens, at, declared.array);
        // A name declared twice is one input: the declarations of two branches of an #if
        // (in for GLSL 1.30 on, varying before), which the compiler picks between.
        const bool again = std::any_of(out.begin(), out.end(), [&](const FragmentInput &one) {
            return one.name == declared.name;
        });
        if (!declared.name.empty() && isWordChar(declared.name[0]) && !again) {
            out.push_back(declared);
        }
        // To the next declarator, if any.
        while (at < tokens.size() && tokens[at] != ",") {
            ++at;
        }
        ++at;
    }
}

// The name without case, '_', a leading word that says only which stage wrote it (v, frag, out,
// pass, ...) and trailing digits (uv0): "v_texcoord" and "fragTexCoord" become "texcoord".
std::vector<std::string> namesToTell(const std::string &name) {
    std::string plain;
    for (const char c : name) {
        if (c != '_') {
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    static const char *const prefixes[] = {"fragment", "frag", "vertex", "vert", "pass", "out",
                                           "in",       "vs",   "fs",     "v",    "f",    "o"};
    std::vector<std::string> names = {plain};
    for (const char *prefix : prefixes) {
        const std::string word = prefix;
        if (plain.size() > word.size() && plain.compare(0, word.size(), word) == 0) {
            names.push_back(plain.substr(word.size()));
        }
    }
    for (std::string &candidate : names) {
        while (candidate.size() > 1 && std::isdigit(static_cast<unsigned char>(candidate.back()))) {
            candidate.pop_back();
        }
    }
    return names;
}

bool oneOf(const std::vector<std::string> &names, std::initializer_list<const char *> words) {
    return std::any_of(names.begin(), names.end(), [&](const std::string &name) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char *word) { return name == word; });
    });
}

bool fits(const std::string &type, std::initializer_list<const char *> types) {
    return std::any_of(types.begin(), types.end(), [&](const char *one) { return type == one; });
}

InputFeed feedOf(const FragmentInput &input) {
    if (input.array) {
        return InputFeed::nothing;
    }
    if (input.name == "surfacePosition") {
        return input.type == "vec2" ? InputFeed::surfacePosition : InputFeed::nothing;
    }
    const std::vector<std::string> names = namesToTell(input.name);
    if (oneOf(names,
              {"uv", "uvs", "texcoord", "texcoords", "texcoordinate", "texcoordinates",
               "texturecoord", "texturecoords", "texturecoordinate", "texturecoordinates"})) {
        return fits(input.type, {"vec2", "vec3", "vec4"}) ? InputFeed::textureCoordinates
                                                          : InputFeed::nothing;
    }
    if (oneOf(names, {"color", "colour", "colors", "colours", "col"})) {
        return fits(input.type, {"vec3", "vec4"}) ? InputFeed::colour : InputFeed::nothing;
    }
    if (oneOf(names, {"position", "positions", "pos"})) {
        return fits(input.type, {"vec2", "vec3", "vec4"}) ? InputFeed::position
                                                          : InputFeed::nothing;
    }
    return InputFeed::nothing;
}

// What the vertex shader writes, as a vec4 of the quad's corner.
std::string valueOf(InputFeed feed) {
    switch (feed) {
    case InputFeed::surfacePosition:
        return "vec4(quadCorner.xy * 0.5 * surfaceSize, 0.0, 1.0)";
    case InputFeed::textureCoordinates:
        return "vec4(quadCorner.xy * 0.5 + 0.5, 0.0, 1.0)";
    case InputFeed::colour:
        return "vec4(1.0)";
    case InputFeed::position:
        return "vec4(quadCorner.xy, 0.0, 1.0)";
    case InputFeed::nothing:
        break;
    }
    return "vec4(0.0)";
}

} // namespace

std::vector<FragmentInput> declaredInputs(const std::string &text) {
    std::vector<FragmentInput> inputs;
    const std::vector<std::string> tokens = tokensOf(text);
    std::vector<std::string> declaration;
    int depth = 0;
    for (const std::string &token : tokens) {
        if (token == "{") {
            if (depth++ == 0) {
                // A function's body, or a block: an input block is an input of its own.
                bool input = false;
                const std::size_t at = pastQualifiers(declaration, 0, input);
                if (input && at + 1 == declaration.size()) {
                    inputs.push_back({declaration[at], "block", false, {}});
                }
                declaration.clear();
            }
        } else if (token == "}") {
            depth = std::max(0, depth - 1);
        } else if (depth > 0) {
            continue;
        } else if (token == ";") {
            inputsOfDeclaration(declaration, inputs);
            declaration.clear();
        } else {
            declaration.push_back(token);
        }
    }
    return inputs;
}

std::vector<FedInput> feedsOf(const std::vector<FragmentInput> &inputs) {
    std::vector<FedInput> fed;
    fed.reserve(inputs.size());
    for (const FragmentInput &input : inputs) {
        fed.push_back({input, feedOf(input)});
    }
    return fed;
}

std::string feedDescription(InputFeed feed) {
    switch (feed) {
    case InputFeed::surfacePosition:
        return "the surface's position, from -surfaceSize / 2 at the bottom left to "
               "surfaceSize / 2 at the top right";
    case InputFeed::textureCoordinates:
        return "texture coordinates, 0 to 1 over the picture from its bottom left (z 0, w 1)";
    case InputFeed::colour:
        return "opaque white";
    case InputFeed::position:
        return "the picture's coordinates, -1 to 1 from its bottom left (z 0, w 1)";
    case InputFeed::nothing:
        break;
    }
    return "nothing";
}

std::string feedingVertexShader(const std::vector<FedInput> &fed, bool es300, int version) {
    // Which GLSL: the fragment shader's ES, or the desktop version whose outputs can repeat its
    // inputs' qualifiers (gl_Vertex is the compatibility profile's from 1.50 on), or 1.10.
    std::string head;
    std::string corner = "gl_Vertex";
    if (es300) {
        head =
            "#version " + std::to_string(version) + " es\nlayout(location = 0) in vec4 corner;\n";
        corner = "corner";
    } else if (version >= 150) {
        head = "#version " + std::to_string(version) + " compatibility\n";
    } else if (version >= 130) {
        head = "#version 130\n";
    }
    const bool outs = es300 || version >= 130;
    std::string body;
    bool surface = false;
    for (const FedInput &one : fed) {
        const std::string &type = one.input.type;
        // A type that takes a vec4's first components; any other is left unwritten (its error
        // has been said).
        if (one.input.array || !fits(type, {"float", "vec2", "vec3", "vec4"})) {
            continue;
        }
        surface = surface || one.feed == InputFeed::surfacePosition;
        head += (outs ? one.input.qualifiers + "out " : std::string("varying ")) + type + " " +
                one.input.name + ";\n";
        body += "    " + one.input.name + " = " + type + "(" + valueOf(one.feed) + ");\n";
    }
    if (body.empty()) {
        // No input to write: the text the viewer has always given.
        return es300 ? "#version " + std::to_string(version) +
                           " es\nlayout(location = 0) in vec4 corner;\n"
                           "void main() { gl_Position = corner; }\n"
                     : "void main() { gl_Position = gl_Vertex; }\n";
    }
    if (surface) {
        // The fragment shader's own surfaceSize when it declares one: the same uniform.
        head += "uniform vec2 surfaceSize;\n";
    }
    return head + "void main() {\n    vec4 quadCorner = " + corner +
           ";\n    gl_Position = quadCorner;\n" + body + "}\n";
}
