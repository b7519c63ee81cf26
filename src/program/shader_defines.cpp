// --define: definitions placed in both shaders' texts, with a #line after them.
#include "program/shader_defines.h"
#include "base/run.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Collected definitions are spliced into a shader's text, and the lines after them keep their
// original numbers. addShaderDefine appends to one shared list that withDefines reads afresh on
// each call, so a definition reaches only texts passed in after it was added. withDefines gets the
// insertion offset from versionLineEnd and lets lineDirectiveNamesNextLine choose which number to
// write.
struct ShaderDefines {
    std::vector<std::string> definitions;
};

ShaderDefines &shaderDefines() {
    return runPart<ShaderDefines>();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

// Comments (// and /* */) may come first, as course shaders open with a title block.
size_t versionLineEnd(const std::string &text, int &lineNumber, int &version, bool &es) {
    lineNumber = 1;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == '\n') {
            ++lineNumber;
            ++at;
        } else if (isBlank(text[at])) {
            ++at;
        } else if (text.compare(at, 2, "//") == 0) {
            // Stops on the newline itself so the next pass counts it; a comment that ends the text
            // gives npos, which ends the loop.
            at = text.find('\n', at);
        } else if (text.compare(at, 2, "/*") == 0) {
            const size_t close = text.find("*/", at + 2);
            if (close == std::string::npos) {
                return std::string::npos;
            }
            // The jump past the comment skips its newlines, so they are counted here or lineNumber
            // would fall behind.
            lineNumber +=
                static_cast<int>(std::count(text.begin() + static_cast<long>(at),
                                            text.begin() + static_cast<long>(close), '\n'));
            at = close + 2;
        } else {
            break;
        }
    }
    if (at >= text.size() || text[at] != '#') {
        return std::string::npos;
    }
    size_t word = at + 1;
    while (word < text.size() && isBlank(text[word])) {
        ++word;
    }
    if (text.compare(word, 7, "version") != 0) {
        return std::string::npos;
    }
    const size_t end = text.find('\n', word);
    // Parsing stops at the first non-digit, so " 300 es" gives 300.
    version = static_cast<int>(std::strtol(text.c_str() + word + 7, nullptr, 10));
    const std::string rest =
        text.substr(word + 7, (end == std::string::npos ? text.size() : end) - word - 7);
    es = rest.find("es") != std::string::npos;
    return end == std::string::npos ? std::string::npos : end + 1;
}

void addShaderDefine(const std::string &name, const std::string &value) {
    shaderDefines().definitions.push_back(value.empty() ? name : name + " " + value);
}

bool shaderDefinesGiven() {
    return !shaderDefines().definitions.empty();
}

bool lineDirectiveNamesNextLine(int version, bool es) {
    return es ? version >= 300 : version >= 330;
}

std::string withDefines(const std::string &text) {
    if (shaderDefines().definitions.empty()) {
        return text;
    }
    int versionLine = 0;
    int version = 110;
    bool es = false;
    size_t at = versionLineEnd(text, versionLine, version, es);
    int nextLine = versionLine + 1;
    // Leading comments advance versionLine even when no #version follows, so the number must go
    // back to 1 to match insertion at offset 0.
    if (at == std::string::npos) {
        at = 0;
        nextLine = 1;
        version = 110;
        es = false;
    }
    std::string result = text.substr(0, at);
    for (const std::string &definition : shaderDefines().definitions) {
        result += "#define " + definition + "\n";
    }
    const int number = lineDirectiveNamesNextLine(version, es) ? nextLine : nextLine - 1;
    result += "#line " + std::to_string(number) + "\n";
    result += text.substr(at);
    return result;
}
