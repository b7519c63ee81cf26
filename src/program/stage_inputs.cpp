// The fragment inputs no vertex output writes, found in the shaders' texts. Read here by a
// small scan of the global declarations: no GLSL front end is packaged for Debian as a
// library, and the driver's own linker says nothing of an input that is declared on both
// sides but never set (or says it once, then its cache of compiled shaders hides it).
#include "program/stage_inputs.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

namespace {

struct Token {
    std::string text;
    int line;
};

bool identifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool identifierPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The text's identifiers and punctuation, comments and preprocessor lines left out.
std::vector<Token> tokensOf(const std::string &text) {
    std::vector<Token> tokens;
    int line = 1;
    bool lineStart = true;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            i = i == std::string::npos ? text.size() : i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? text.size() : end + 2;
            line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                text.begin() + static_cast<std::ptrdiff_t>(stop),
                                                '\n'));
            i = stop;
        } else if (c == '#' && lineStart) {
            // A directive to its end, continued lines too.
            while (i < text.size() && !(text[i] == '\n' && text[i - 1] != '\\')) {
                line += text[i] == '\n' ? 1 : 0;
                ++i;
            }
        } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
        } else if (identifierStart(c)) {
            size_t end = i + 1;
            while (end < text.size() && identifierPart(text[end])) {
                ++end;
            }
            tokens.push_back({text.substr(i, end - i), line});
            lineStart = false;
            i = end;
        } else {
            tokens.push_back({std::string(1, c), line});
            lineStart = false;
            ++i;
        }
    }
    return tokens;
}

struct Declared {
    std::string name;
    int line;
};

// The names declared at global scope by statements carrying one of the qualifiers (in,
// varying for a fragment shader's inputs; out, varying for a vertex shader's outputs).
// Blocks ({ ... }: functions, structs, interface blocks) are passed over whole.
std::vector<Declared> declaredWith(const std::vector<Token> &tokens, const char *first,
                                   const char *second) {
    std::vector<Declared> declared;
    std::vector<const Token *> statement;
    int depth = 0;
    for (const Token &token : tokens) {
        if (token.text == "{") {
            ++depth;
            statement.clear();
            continue;
        }
        if (token.text == "}") {
            depth = std::max(0, depth - 1);
            continue;
        }
        if (depth > 0) {
            continue;
        }
        if (token.text != ";") {
            statement.push_back(&token);
            continue;
        }
        const bool qualified = std::any_of(statement.begin(), statement.end(), [&](const Token *t) {
            return t->text == first || t->text == second;
        });
        // A name is an identifier followed by ',', '[' or the end, outside brackets and
        // parentheses (layout(location = 0) names none).
        int nesting = 0;
        for (size_t i = 0; qualified && i < statement.size(); ++i) {
            const std::string &text = statement[i]->text;
            nesting += text == "(" || text == "[" ? 1 : 0;
            nesting -= text == ")" || text == "]" ? 1 : 0;
            const std::string next = i + 1 < statement.size() ? statement[i + 1]->text : ";";
            if (nesting == 0 && identifierStart(text[0]) &&
                (next == "," || next == "[" || next == ";")) {
                declared.push_back({text, statement[i]->line});
            }
        }
        statement.clear();
    }
    return declared;
}

long countOf(const std::vector<Token> &tokens, const std::string &name) {
    return std::count_if(tokens.begin(), tokens.end(),
                         [&](const Token &token) { return token.text == name; });
}

} // namespace

std::vector<UnwrittenInput> unwrittenInputs(const std::string &vertexText,
                                            const std::string &fragmentText) {
    const std::vector<Token> vertex = tokensOf(vertexText);
    const std::vector<Token> fragment = tokensOf(fragmentText);
    std::vector<UnwrittenInput> unwritten;
    const std::vector<Declared> inputs = declaredWith(fragment, "in", "varying");
    const std::vector<Declared> outputs = declaredWith(vertex, "out", "varying");
    for (const Declared &input : inputs) {
        const long declarations =
            std::count_if(inputs.begin(), inputs.end(),
                          [&](const Declared &other) { return other.name == input.name; });
        const bool read = countOf(fragment, input.name) > declarations;
        const long outputDeclarations =
            std::count_if(outputs.begin(), outputs.end(),
                          [&](const Declared &output) { return output.name == input.name; });
        // Not declared on the vertex side is the linker's error, said already.
        if (read && outputDeclarations > 0 && countOf(vertex, input.name) <= outputDeclarations) {
            unwritten.push_back({input.name, "", input.line});
        }
    }
    // The compatibility profile's built-in inputs, and what the vertex shader sets for each.
    const struct {
        const char *input;
        const char *writers[2];
    } builtIns[] = {
        {"gl_Color", {"gl_FrontColor", "gl_BackColor"}},
        {"gl_SecondaryColor", {"gl_FrontSecondaryColor", "gl_BackSecondaryColor"}},
        {"gl_TexCoord", {"gl_TexCoord", "gl_TexCoord"}},
        {"gl_FogFragCoord", {"gl_FogFragCoord", "gl_FogFragCoord"}},
    };
    for (const auto &builtIn : builtIns) {
        if (countOf(fragment, builtIn.input) > 0 && countOf(vertex, builtIn.writers[0]) == 0 &&
            countOf(vertex, builtIn.writers[1]) == 0) {
            unwritten.push_back({builtIn.input, builtIn.writers[0], 0});
        }
    }
    return unwritten;
}
