// Turns a GLSL driver's information log into the lines editors and grep understand.
//
// Scanned by hand rather than with std::regex: the logs are short, but a driver (or a fuzzer)
// may hand over one very long line, and libstdc++'s regex matcher recurses once per
// character, which can run out of stack. Every scan below is a single forward pass.
#include "program/compiler_log.h"

#include <algorithm>
#include <cstddef>
#include <set>

#include "program/stages.h"

namespace {

// One message as the driver gave it. An empty line or column means the driver gave none.
struct Message {
    // The source-string number, as #line's second number sets it; empty when not given.
    std::string_view source;
    // Mesa's preprocessor, not its compiler, said it.
    bool preprocessor = false;
    std::string_view line;
    std::string_view column;
    std::string_view severity; // "error", "warning" or "note"
    std::string_view text;
    // Whether the text was indented after the severity: Mesa's way of continuing the message
    // before ("...; candidates are:" then one indented line a candidate).
    bool indented = false;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A cursor over one line.
struct Scanner {
    std::string_view text;
    size_t at = 0;

    bool take(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool take(std::string_view word) {
        if (startsWith(text.substr(at), word)) {
            at += word.size();
            return true;
        }
        return false;
    }
    // A run of decimal digits; false (and nothing taken) when there is none.
    bool takeNumber(std::string_view &number) {
        const size_t start = at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
        }
        number = text.substr(start, at - start);
        return at > start;
    }
    void skipSpaces() {
        while (at < text.size() && isSpace(text[at])) {
            ++at;
        }
    }
    std::string_view rest() const { return trim(text.substr(at)); }
};

// "0" or "000" is the drivers' way of saying that there is no line or column.
std::string_view unlessZero(std::string_view number) {
    for (const char c : number) {
        if (c != '0') {
            return number;
        }
    }
    return {};
}

// Mesa: 0:3(12): error: MESSAGE, also "warning:", "preprocessor error:" and
// "preprocessor warning:".
bool parseMesa(std::string_view text, Message &message) {
    Scanner s{text};
    std::string_view source;
    std::string_view line;
    std::string_view column;
    if (!(s.takeNumber(source) && s.take(':') && s.takeNumber(line) && s.take('(') &&
          s.takeNumber(column) && s.take("):"))) {
        return false;
    }
    s.skipSpaces();
    message.preprocessor = s.take("preprocessor ");
    if (s.take("error:")) {
        message.severity = "error";
    } else if (s.take("warning:")) {
        message.severity = "warning";
    } else {
        return false;
    }
    message.source = source;
    message.line = unlessZero(line);
    message.column = message.line.empty() ? std::string_view() : unlessZero(column);
    message.indented = s.text.substr(s.at, 3) == "   ";
    message.text = s.rest();
    return true;
}

// NVIDIA: 0(3) : error C0000: MESSAGE; the source number may be missing, the code too.
bool parseNvidia(std::string_view text, Message &message) {
    Scanner s{text};
    std::string_view source;
    std::string_view line;
    s.takeNumber(source);
    if (!(s.take('(') && s.takeNumber(line) && s.take(')'))) {
        return false;
    }
    s.skipSpaces();
    if (!s.take(':')) {
        return false;
    }
    s.skipSpaces();
    if (s.take("error")) {
        message.severity = "error";
    } else if (s.take("warning")) {
        message.severity = "warning";
    } else {
        return false;
    }
    // "error C0000: ..." or "error: ...". The code stays with the message: it is what the
    // driver's documentation is indexed by.
    if (!s.take(':')) {
        if (!s.take(' ')) {
            return false;
        }
        const size_t codeStart = s.at;
        while (s.at < s.text.size() && isLetterOrDigit(s.text[s.at])) {
            ++s.at;
        }
        if (s.at == codeStart || !s.take(':')) {
            return false;
        }
        s.at = codeStart;
    }
    message.source = source;
    message.line = unlessZero(line);
    message.text = s.rest();
    return true;
}

// glslang, and the AMD, Intel and Apple drivers: ERROR: 0:3: MESSAGE (also WARNING:, NOTE:,
// a column after the line, or no location at all).
bool parseUpperCase(std::string_view text, Message &message) {
    Scanner s{text};
    if (s.take("ERROR:") || s.take("INTERNAL ERROR:")) {
        message.severity = "error";
    } else if (s.take("WARNING:")) {
        message.severity = "warning";
    } else if (s.take("NOTE:")) {
        message.severity = "note";
    } else {
        return false;
    }
    s.skipSpaces();
    const size_t afterSeverity = s.at;
    std::string_view source;
    std::string_view line;
    std::string_view column;
    if (s.takeNumber(source) && s.take(':') && s.takeNumber(line)) {
        if (s.take(':') && (s.takeNumber(column) ? s.take(':') : true)) {
            message.source = source;
            message.line = unlessZero(line);
            message.column = message.line.empty() ? std::string_view() : unlessZero(column);
            message.text = s.rest();
            return true;
        }
    }
    s.at = afterSeverity;
    message.text = s.rest();
    return true;
}

// Mesa's link messages: error: MESSAGE, warning: MESSAGE, with no location.
bool parsePlain(std::string_view text, Message &message) {
    Scanner s{text};
    if (s.take("error:")) {
        message.severity = "error";
    } else if (s.take("warning:")) {
        message.severity = "warning";
    } else {
        return false;
    }
    message.text = s.rest();
    return true;
}

bool parseMessage(std::string_view text, Message &message) {
    for (const auto parse : {parseMesa, parseNvidia, parseUpperCase, parsePlain}) {
        message = Message();
        if (parse(text, message)) {
            return true;
        }
    }
    return false;
}

// Lines that sum up or announce rather than report: "1 compilation errors.  No code
// generated." (also after "error(#273) "), "No errors.", "... was successfully compiled to
// run on hardware.", "Fragment shader(s) linked, vertex shader(s) linked.".
bool isSummary(std::string_view text) {
    Scanner s{text};
    if (s.take("error(#")) {
        std::string_view code;
        if (!(s.takeNumber(code) && s.take(") "))) {
            return false;
        }
    }
    std::string_view count;
    if (s.takeNumber(count) && s.take(" compilation ")) {
        return s.take("error") || s.take("warning");
    }
    return text == "No errors." || endsWith(text, "successfully compiled to run on hardware.") ||
           endsWith(text, "shader(s) linked.");
}

// Underlines (NVIDIA's "-----------") and the stray "." Mesa leaves after some messages.
bool isPunctuation(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '-' || c == '=' || c == '.' || isSpace(c); });
}

// NVIDIA's link log repeats the compile logs under "Vertex info", "Fragment info" and so
// on, a kind of stage's name: that kind; null for any other line.
const StageKind *sectionKind(std::string_view text) {
    if (!text.empty() && text.back() == ':') {
        text.remove_suffix(1);
    }
    for (std::size_t i = 0; i < stageKindCount; ++i) {
        if (equalsNoCase(text, std::string(stageKinds[i].name) + " info")) {
            return &stageKinds[i];
        }
    }
    return nullptr;
}

// Mesa writes some link messages without a line end between them
// ("...unspecialized shadererror: linking..."), so a message is split off wherever "error: "
// or "warning: " follows a letter, a digit or a full stop directly.
std::vector<std::string_view> splitRunTogether(std::string_view line) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        const char before = line[i - 1];
        if (!(isLetterOrDigit(before) || before == '.')) {
            continue;
        }
        const std::string_view here = line.substr(i);
        if (startsWith(here, "error: ") || startsWith(here, "warning: ")) {
            pieces.push_back(line.substr(start, i - start));
            start = i;
        }
    }
    pieces.push_back(line.substr(start));
    return pieces;
}

long toNumber(std::string_view digits) {
    long value = 0;
    for (const char c : digits) {
        // Far past any line a source can have, and within a 32-bit long (Windows): a longer
        // number stays as large as that.
        if (value < 100000000L) {
            value = value * 10 + (c - '0');
        }
    }
    return value;
}

std::string editorLine(const std::string &file, const Message &message, const LinePlacer &placer) {
    std::string out = file;
    std::string line(message.line);
    std::string_view column = message.column;
    if (placer && !line.empty()) {
        std::string placedFile;
        long placedLine = 0;
        placer(toNumber(message.line), message.source.empty() ? -1 : toNumber(message.source),
               message.preprocessor, placedFile, placedLine);
        if (!placedFile.empty()) {
            out = placedFile;
        }
        line = placedLine > 0 ? std::to_string(placedLine) : std::string();
        column = placedLine > 0 ? column : std::string_view();
    }
    if (!line.empty()) {
        out.append(":").append(line);
        if (!column.empty()) {
            out.append(":").append(message.column);
        }
    }
    out.append(": ").append(message.severity).append(":");
    if (!message.text.empty()) {
        out.append(" ").append(message.text);
    }
    return out;
}

} // namespace

std::vector<std::string> editorFormLines(std::string_view log,
                                         const std::vector<std::string> &files,
                                         const LinePlacer &placer,
                                         const std::vector<GLenum> &kinds) {
    // The kinds of a link log's two files when none are given: the pair's.
    const std::vector<GLenum> pairKinds = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    // The log is a C string to the driver: whatever follows a NUL was never part of it.
    log = log.substr(0, log.find('\0'));
    const std::vector<std::string> names = files.empty() ? std::vector<std::string>{""} : files;
    // A message and its continuation lines are one block, kept together; a block the driver
    // repeats word for word comes once.
    std::vector<std::vector<std::string>> blocks(names.size());
    std::vector<std::string> out;
    std::set<std::string> given;
    auto flush = [&]() {
        for (std::vector<std::string> &block : blocks) {
            if (block.empty()) {
                continue;
            }
            std::string whole;
            for (const std::string &line : block) {
                whole.append(line).append("\n");
            }
            if (given.insert(whole).second) {
                out.insert(out.end(), block.begin(), block.end());
            }
            block.clear();
        }
    };
    Message previous;
    bool previousKnown = false;
    int section = -1;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string_view::npos) {
            end = log.size();
        }
        std::string_view line = log.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (const StageKind *kind = sectionKind(trim(line))) {
            const std::vector<GLenum> &fileKinds =
                kinds.empty() && names.size() == 2 ? pairKinds : kinds;
            const auto found = std::find(fileKinds.begin(), fileKinds.end(), kind->kind);
            section = found == fileKinds.end() || fileKinds.size() != names.size()
                          ? -1
                          : static_cast<int>(found - fileKinds.begin());
            continue;
        }
        for (const std::string_view piece : splitRunTogether(line)) {
            const std::string_view text = trim(piece);
            if (isPunctuation(text) || isSummary(text)) {
                continue;
            }
            Message message;
            const bool known = parseMessage(text, message);
            if (known && isSummary(message.text)) {
                continue;
            }
            // An indented line at the place of the message before continues it: a note under
            // it, not an error of its own.
            const bool continues = known && message.indented && previousKnown &&
                                   message.line == previous.line &&
                                   message.column == previous.column;
            if (continues) {
                message.severity = "note";
            } else {
                flush();
                previous = message;
                previousKnown = known;
            }
            for (size_t i = 0; i < names.size(); ++i) {
                if (section >= 0 && static_cast<size_t>(section) != i) {
                    continue;
                }
                // A line we do not know is passed on whole: it may still be the one that
                // explains the failure.
                blocks[i].push_back(known ? editorLine(names[i], message, placer)
                                          : names[i] + ": " + std::string(piece));
            }
        }
    }
    flush();
    return out;
}
