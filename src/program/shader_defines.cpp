// --define: definitions placed in both shaders' texts, with a #line after them.
#include "program/shader_defines.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<std::string> definitions;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The offset just past the end of the #version line (with its '\n'), or npos when the text
// has none. Only comments and blank lines may come before #version, so the first line that
// holds a directive or code is the only one looked at.
size_t afterVersionLine(const std::string &text, int &lineNumber, int &version, bool &es) {
    size_t start = 0;
    lineNumber = 1;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        size_t at = start;
        while (at < next && isBlank(text[at])) {
            ++at;
        }
        if (at < next && text[at] == '#') {
            size_t word = at + 1;
            while (word < next && isBlank(text[word])) {
                ++word;
            }
            if (text.compare(word, 7, "version") != 0) {
                return std::string::npos;
            }
            version = static_cast<int>(std::strtol(text.c_str() + word + 7, nullptr, 10));
            const std::string rest = text.substr(word + 7, next - word - 7);
            es = rest.find("es") != std::string::npos;
            if (end == std::string::npos) {
                return std::string::npos;
            }
            return next;
        }
        const bool comment = at + 1 < next && text[at] == '/' && text[at + 1] == '/';
        if (at < next && text[at] != '\n' && !comment) {
            return std::string::npos;
        }
        start = next;
        ++lineNumber;
    }
    return std::string::npos;
}

} // namespace

void addShaderDefine(const std::string &name, const std::string &value) {
    definitions.push_back(name + " " + (value.empty() ? std::string("1") : value));
}

void clearShaderDefines() {
    definitions.clear();
}

bool shaderDefinesGiven() {
    return !definitions.empty();
}

bool lineDirectiveNamesNextLine(int version, bool es) {
    return es ? version >= 300 : version >= 330;
}

std::string withDefines(const std::string &text) {
    if (definitions.empty()) {
        return text;
    }
    int versionLine = 0;
    int version = 110;
    bool es = false;
    size_t at = afterVersionLine(text, versionLine, version, es);
    int nextLine = versionLine + 1;
    if (at == std::string::npos) {
        at = 0;
        nextLine = 1;
        version = 110;
        es = false;
    }
    std::string result = text.substr(0, at);
    for (const std::string &definition : definitions) {
        result += "#define " + definition + "\n";
    }
    const int number = lineDirectiveNamesNextLine(version, es) ? nextLine : nextLine - 1;
    result += "#line " + std::to_string(number) + "\n";
    result += text.substr(at);
    return result;
}
