// Where a shader's source declares a uniform. A small scanner of GLSL's tokens rather than the
// driver's word: GL says which uniforms are active, never where they were declared.
#include "inputs/uniform_declarations.h"

#include <cstdlib>
#include <initializer_list>

#include "program/shader_defines.h"

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The line of name's declarator in a declaration that begins with one of the qualifiers, at
// the outermost scope (an "in" of a function's parameters is none).
int declarationLine(const std::string &source, const std::string &name,
                    std::initializer_list<const char *> qualifiers) {
    int line = 1;
    int version = 110;
    bool es = false;
    bool lineStart = true;
    bool inDeclaration = false;
    int depth = 0;
    // Braces and parentheses outside declarations: a struct's body, a function's.
    int scope = 0;
    std::string last;
    int lastLine = 0;
    size_t at = 0;
    const size_t size = source.size();
    while (at < size) {
        const char c = source[at];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++at;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++at;
            continue;
        }
        if (c == '/' && at + 1 < size && source[at + 1] == '/') {
            while (at < size && source[at] != '\n') {
                ++at;
            }
            continue;
        }
        if (c == '/' && at + 1 < size && source[at + 1] == '*') {
            at += 2;
            while (at < size && !(source[at] == '*' && at + 1 < size && source[at + 1] == '/')) {
                line += source[at] == '\n' ? 1 : 0;
                ++at;
            }
            at = at < size ? at + 2 : size;
            continue;
        }
        if (c == '#' && lineStart) {
            // A directive to its line's end; "#line N" numbers the lines that follow.
            size_t end = at;
            while (end < size && source[end] != '\n') {
                ++end;
            }
            const std::string directive = source.substr(at + 1, end - at - 1);
            size_t word = directive.find_first_not_of(" \t");
            if (word != std::string::npos && directive.compare(word, 7, "version") == 0) {
                version = static_cast<int>(std::strtol(directive.c_str() + word + 7, nullptr, 10));
                es = directive.find("es", word + 7) != std::string::npos;
            } else if (word != std::string::npos && directive.compare(word, 4, "line") == 0) {
                word = directive.find_first_not_of(" \t", word + 4);
                if (word != std::string::npos && isDigit(directive[word])) {
                    const long number = std::strtol(directive.c_str() + word, nullptr, 10);
                    // The line after the directive is number (+ 1 under the older rule).
                    line = static_cast<int>(number) - 1 +
                           (lineDirectiveNamesNextLine(version, es) ? 0 : 1);
                }
            }
            at = end;
            continue;
        }
        lineStart = false;
        if (isLetter(c)) {
            const size_t start = at;
            while (at < size && (isLetter(source[at]) || isDigit(source[at]))) {
                ++at;
            }
            last = source.substr(start, at - start);
            lastLine = line;
            bool qualifier = false;
            for (const char *word : qualifiers) {
                qualifier = qualifier || last == word;
            }
            if (!inDeclaration && scope == 0 && qualifier) {
                inDeclaration = true;
                depth = 0;
                last.clear();
            }
            continue;
        }
        if (!inDeclaration && (c == '{' || c == '(')) {
            ++scope;
        } else if (!inDeclaration && (c == '}' || c == ')') && scope > 0) {
            --scope;
        }
        if (inDeclaration) {
            if (c == '(' || c == '{') {
                ++depth;
            } else if (c == ')' || c == '}') {
                --depth;
            } else if (depth == 0 && (c == ',' || c == ';' || c == '[' || c == '=')) {
                if (last == name) {
                    return lastLine;
                }
                if (c == ';') {
                    inDeclaration = false;
                }
            }
            if (c == '[' || c == ']') {
                depth += c == '[' ? 1 : -1;
            }
        }
        last.clear();
        ++at;
    }
    return 0;
}

} // namespace

int uniformDeclarationLine(const std::string &source, const std::string &name) {
    return declarationLine(source, name, {"uniform"});
}

int attributeDeclarationLine(const std::string &source, const std::string &name) {
    return declarationLine(source, name, {"attribute", "in"});
}
