// #include "FILE" and the mainImage prelude: the text the compiler is given, and how its lines
// map back to the files.
//
// Written here: GLSL has no #include of its own (ARB_shading_language_include wants the files
// handed to GL as named strings, which few drivers offer), and no Debian library expands one for
// GLSL. The expansion is a line-by-line pass: a directive is a line whose first word is
// #include, outside block comments. Conditions (#ifdef) are not evaluated: every #include is
// expanded, and the compiler drops the text of a branch not taken.
#include "program/shader_includes.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <system_error>

#include "base/source_file.h"
#include "base/utf8_path.h"
#include "program/shader_defines.h"
#include "base/run.h"

namespace {

// A run of whole lines of one file, from its line firstLine on.
struct Segment {
    long source = 0;
    long firstLine = 1;
    std::string text;
};

struct Expansion {
    std::vector<Segment> segments;
    // By source number: the file's name as messages give it.
    std::vector<std::string> names;
    std::vector<IncludedFile> files;
    // Every file taken in, by what it is on disk, so that two names of one file count once.
    std::vector<std::string> identities;
    std::size_t bytes = 0;
    // Whether any #include line was met (and so the text changed).
    bool changed = false;
};

struct Prepared {
    SourceNames names;
    std::vector<IncludedFile> files;
};

struct CommonSource {
    std::string path;
    bool readable = false;
    std::string text;
};

struct IncludeState {
    std::map<std::string, Prepared> prepared;
    PreludeStep preludeStep = nullptr;
    CommonSource common;
};

IncludeState &includes() {
    return runPart<IncludeState>();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Follows block comments across one line; "//" ends the line's code.
void followComments(std::string_view line, bool &inComment) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (inComment) {
            if (line[i] == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                inComment = false;
                ++i;
            }
        } else if (line[i] == '/' && i + 1 < line.size()) {
            if (line[i + 1] == '/') {
                return;
            }
            if (line[i + 1] == '*') {
                inComment = true;
                ++i;
            }
        }
    }
}

enum class Directive { none, include, malformed };

// Whether line (without its line end) is an #include directive, and the file it names.
Directive includeDirective(std::string_view line, std::string &name) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    if (at >= line.size() || line[at] != '#') {
        return Directive::none;
    }
    ++at;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    if (line.substr(at, 7) != "include" || (at + 7 < line.size() && isWordChar(line[at + 7]))) {
        return Directive::none;
    }
    at += 7;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    if (at >= line.size() || line[at] != '"') {
        return Directive::malformed;
    }
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos || close == at + 1) {
        return Directive::malformed;
    }
    name = std::string(line.substr(at + 1, close - at - 1));
    at = close + 1;
    while (at < line.size() && isBlank(line[at])) {
        ++at;
    }
    const bool restIsComment = line.substr(at, 2) == "//" || line.substr(at, 2) == "/*";
    return at == line.size() || restIsComment ? Directive::include : Directive::malformed;
}

std::string trimmed(std::string_view line) {
    while (!line.empty() && isBlank(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && isBlank(line.back())) {
        line.remove_suffix(1);
    }
    return std::string(line);
}

// The included file's name as messages give it: relative to the including file's folder, with
// the separators that file's name has (on Windows, '\\' only where the including name has one).
std::string includedName(const std::string &including, const std::string &name) {
    const std::filesystem::path given = filePath(name);
    const std::filesystem::path joined =
        (given.is_absolute() ? given : filePath(including).parent_path() / given)
            .lexically_normal();
    return including.find('\\') != std::string::npos ? joined.u8string()
                                                     : joined.generic_u8string();
}

// What a file is on disk, whatever name it is given by.
std::string identityOf(const std::string &path) {
    std::error_code error;
    const std::filesystem::path canonical =
        std::filesystem::weakly_canonical(filePath(path), error);
    if (error) {
        return std::filesystem::absolute(filePath(path), error).lexically_normal().u8string();
    }
    return canonical.u8string();
}

std::string chainText(const std::vector<std::string> &chain, const std::string &last) {
    std::string text;
    for (const std::string &name : chain) {
        text += name + " -> ";
    }
    return text + last;
}

void expandFile(const std::string &text, long source, const std::string &path,
                std::vector<std::string> &chain, std::vector<std::string> &chainIdentities,
                Expansion &out) {
    Segment current;
    current.source = source;
    bool inComment = false;
    long line = 1;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
        const std::string_view physical(text.data() + start, end - start);
        const std::string_view code =
            newline == std::string::npos ? physical : physical.substr(0, physical.size() - 1);
        start = end;
        const bool startsInComment = inComment;
        followComments(code, inComment);
        std::string name;
        const Directive directive =
            startsInComment ? Directive::none : includeDirective(code, name);
        if (directive == Directive::none) {
            current.text.append(physical);
            ++line;
            continue;
        }
        out.changed = true;
        std::string problem;
        if (directive == Directive::malformed) {
            problem = "#include takes a file name in double quotes: " + trimmed(code);
        } else {
            const std::string included = includedName(path, name);
            const std::string identity = identityOf(included);
            std::string reason;
            std::string includedText;
            if (std::find(chainIdentities.begin(), chainIdentities.end(), identity) !=
                chainIdentities.end()) {
                problem = "#include cycle: " + chainText(chain, included);
            } else if (std::find(out.identities.begin(), out.identities.end(), identity) !=
                       out.identities.end()) {
                // Each file once per shader: a second #include of it gives an empty line.
                current.text += '\n';
                ++line;
                continue;
            } else if (!readWholeSource(included.c_str(), includedText, reason)) {
                out.files.push_back({included, false, {}});
                problem.append("cannot read ").append(included).append(": ").append(reason);
            } else {
                // The compiler is handed a C string: nothing after a NUL would reach it, the
                // rest of the including file included.
                includedText.resize(std::char_traits<char>::length(includedText.c_str()));
                out.files.push_back({included, true, includedText});
                if (out.bytes + includedText.size() > maxSourceBytes) {
                    problem = "cannot include " + included + ": the shader would be larger than " +
                              std::to_string(maxSourceBytes >> 20) +
                              " MiB, the limit for a shader source";
                }
            }
            if (problem.empty()) {
                out.bytes += includedText.size();
                out.identities.push_back(identity);
                if (!current.text.empty()) {
                    out.segments.push_back(current);
                }
                const long number = static_cast<long>(out.names.size());
                out.names.push_back(included);
                chain.push_back(included);
                chainIdentities.push_back(identity);
                expandFile(includedText, number, included, chain, chainIdentities, out);
                chain.pop_back();
                chainIdentities.pop_back();
                current = Segment();
                current.source = source;
                current.firstLine = line + 1;
                ++line;
                continue;
            }
        }
        // In the directive's place, so the compiler names the directive's file and line.
        current.text += "#error " + problem + "\n";
        ++line;
    }
    if (!current.text.empty()) {
        out.segments.push_back(current);
    }
}

long lineCount(const std::string &text) {
    return static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The version the prepared text will have, for the #line numbering rule: the text's own, or
// the one the prelude puts first.
bool namesNextLine(const std::string &mainText, const Prelude &prelude) {
    int line = 0;
    int version = 110;
    bool es = false;
    if (versionLineEnd(mainText, line, version, es) == std::string::npos && prelude.wanted) {
        versionLineEnd(prelude.version + "\n", line, version, es);
    }
    return lineDirectiveNamesNextLine(version, es);
}

// The text the compiler is given: the #version line (the file's or the prelude's), the prelude's
// declarations, the common text's segments (commonSegments), the file's own with its includes,
// the prelude's main; a #line directive before each run of lines.
std::string emit(const std::string &mainText, const Expansion &expansion,
                 const std::vector<Segment> &commonSegments, const Prelude &prelude,
                 SourceNames &names) {
    long longest = lineCount(mainText);
    for (const IncludedFile &file : expansion.files) {
        longest = std::max(longest, lineCount(file.text));
    }
    long stride = 1000000;
    while (stride <= longest) {
        stride *= 10;
    }
    // What comes before the file's own text: a prelude, or the common text.
    const bool head = prelude.wanted || !commonSegments.empty();
    const long viewerSource = head ? static_cast<long>(expansion.names.size()) : -1;
    const long lastSource = head ? viewerSource : static_cast<long>(expansion.names.size()) - 1;
    names.files = expansion.names;
    names.stride = stride;
    names.viewerSource = viewerSource;
    const bool nextLineRule = namesNextLine(mainText, prelude);
    const auto directive = [&](long source, long firstLine) {
        const long number = source * stride + firstLine - (nextLineRule ? 0 : 1);
        return "#line " + std::to_string(number) + " " + std::to_string(source) + "\n";
    };
    std::string out;
    const auto append = [&](const std::string &text) {
        if (!out.empty() && out.back() != '\n') {
            out += '\n';
        }
        out += text;
    };
    // GLSL numbers lines with an int.
    if ((lastSource + 1) * stride > 2147483647L) {
        return "#error the shader and its included files have too many lines to number\n" +
               mainText;
    }
    std::size_t first = 0;
    const std::vector<Segment> &segments = expansion.segments;
    const bool headIsMain =
        !segments.empty() && segments[0].source == 0 && segments[0].firstLine == 1;
    if (head) {
        // The #version line, the file's or the prelude's, stays first; the prelude follows it.
        int versionLine = 0;
        int version = 0;
        bool es = false;
        const std::string head = headIsMain ? segments[0].text : std::string();
        const std::size_t at = versionLineEnd(head, versionLine, version, es);
        std::string rest = head;
        long restFirst = 1;
        if (at != std::string::npos) {
            out = head.substr(0, at);
            rest = head.substr(at);
            restFirst = versionLine + 1;
        } else if (!prelude.version.empty()) {
            out = prelude.version + "\n";
        }
        if (!prelude.declarations.empty()) {
            append(directive(viewerSource, 1) + prelude.declarations);
        }
        for (const Segment &segment : commonSegments) {
            append(directive(segment.source, segment.firstLine) + segment.text);
        }
        if (!rest.empty()) {
            append(directive(0, restFirst) + rest);
        }
        first = headIsMain ? 1 : 0;
    }
    for (std::size_t i = first; i < segments.size(); ++i) {
        const Segment &segment = segments[i];
        if (i == 0 && headIsMain) {
            out = segment.text;
        } else {
            append(directive(segment.source, segment.firstLine) + segment.text);
        }
    }
    if (!prelude.mainFunction.empty()) {
        append(directive(viewerSource, lineCount(prelude.declarations)) + prelude.mainFunction);
    }
    return out;
}

} // namespace

void setPreludeStep(PreludeStep step) {
    includes().preludeStep = step;
}

void setCommonSource(const std::string &path, bool readable, const std::string &text) {
    CommonSource &common = includes().common;
    common = {path, readable, text};
    // The compiler is handed a C string, as for an included file.
    common.text.resize(std::char_traits<char>::length(common.text.c_str()));
}

std::string assembledSource(const std::string &text, GLenum type, const char *path) {
    if (path == nullptr) {
        return text;
    }
    IncludeState &state = includes();
    const CommonSource &common = state.common;
    Prepared &record = state.prepared[path];
    record = Prepared();
    record.names.files = {path};
    Expansion expansion;
    expansion.names = {path};
    expansion.bytes = text.size();
    // Most shaders include nothing: only a text that holds the word is read line by line.
    const bool mayInclude = text.find("include") != std::string::npos;
    const bool withCommon = !common.path.empty() && type == GL_FRAGMENT_SHADER;
    if (mayInclude || (withCommon && common.readable)) {
        expansion.identities = {identityOf(path)};
    }
    // The common text first, so that a file both it and the shader include is taken in where
    // the common text needs it.
    std::vector<Segment> commonSegments;
    if (withCommon) {
        expansion.files.push_back({common.path, common.readable, common.text});
    }
    if (withCommon && common.readable) {
        const long number = static_cast<long>(expansion.names.size());
        expansion.names.push_back(common.path);
        std::vector<std::string> chain = {common.path};
        std::vector<std::string> chainIdentities = {identityOf(common.path)};
        expansion.identities.push_back(chainIdentities[0]);
        expansion.bytes += common.text.size();
        if (common.text.find("include") != std::string::npos) {
            expandFile(common.text, number, common.path, chain, chainIdentities, expansion);
        } else if (!common.text.empty()) {
            expansion.segments.push_back({number, 1, common.text});
        }
        commonSegments.swap(expansion.segments);
    }
    expansion.changed = false;
    if (mayInclude) {
        std::vector<std::string> chain = {path};
        std::vector<std::string> chainIdentities = {expansion.identities[0]};
        expandFile(text, 0, path, chain, chainIdentities, expansion);
    }
    const bool included = expansion.changed;
    if (!included) {
        expansion.segments = {Segment{0, 1, text}};
    }
    Prelude prelude;
    if (state.preludeStep != nullptr && type == GL_FRAGMENT_SHADER) {
        std::string whole;
        for (const std::vector<Segment> *list : {&commonSegments, &expansion.segments}) {
            for (const Segment &segment : *list) {
                whole += segment.text;
            }
        }
        prelude = state.preludeStep(whole, path);
    }
    record.files = expansion.files;
    if (!included && !prelude.wanted && commonSegments.empty()) {
        return text;
    }
    return emit(text, expansion, commonSegments, prelude, record.names);
}

SourceNames sourceNamesOf(const std::string &path) {
    const std::map<std::string, Prepared> &prepared = includes().prepared;
    const auto found = prepared.find(path);
    if (found == prepared.end()) {
        SourceNames names;
        names.files = {path};
        return names;
    }
    return found->second.names;
}

std::vector<IncludedFile> includedFilesOf(const std::string &path) {
    const std::map<std::string, Prepared> &prepared = includes().prepared;
    const auto found = prepared.find(path);
    return found == prepared.end() ? std::vector<IncludedFile>() : found->second.files;
}

std::vector<LineRun> lineRunsOf(const std::string &compiledText) {
    std::vector<LineRun> runs(1);
    long physical = 0;
    bool nextLineRule = false;
    bool versionSeen = false;
    bool inComment = false;
    // The #version directive, when there is one, comes before any #line.
    std::size_t start = 0;
    while (start < compiledText.size()) {
        const std::size_t newline = compiledText.find('\n', start);
        const std::size_t end = newline == std::string::npos ? compiledText.size() : newline;
        const std::string_view line(compiledText.data() + start, end - start);
        start = end + 1;
        // A #line directive ends its run, uncounted: no message is ever on it, and Mesa's
        // preprocessor gives it the number of the next run's first line under the older rule.
        ++runs.back().count;
        ++physical;
        const bool startsInComment = inComment;
        followComments(line, inComment);
        std::size_t at = 0;
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (startsInComment || at >= line.size() || line[at] != '#') {
            continue;
        }
        ++at;
        while (at < line.size() && isBlank(line[at])) {
            ++at;
        }
        if (!versionSeen && line.substr(at, 7) == "version") {
            versionSeen = true;
            const std::string rest(line.substr(at + 7));
            const int version = std::atoi(rest.c_str());
            nextLineRule =
                lineDirectiveNamesNextLine(version, rest.find("es") != std::string::npos);
            continue;
        }
        if (line.substr(at, 4) != "line" || (at + 4 < line.size() && isWordChar(line[at + 4]))) {
            continue;
        }
        const std::string rest(line.substr(at + 4));
        char *after = nullptr;
        const long number = std::strtol(rest.c_str(), &after, 10);
        if (after == rest.c_str()) {
            continue;
        }
        char *sourceEnd = nullptr;
        const long source = std::strtol(after, &sourceEnd, 10);
        versionSeen = true;
        --runs.back().count;
        LineRun run;
        run.physicalFirst = physical;
        run.preprocessorFirst = number;
        run.compilerFirst = nextLineRule ? number : number + 1;
        run.source = sourceEnd != after ? source : runs.back().source;
        runs.push_back(run);
    }
    return runs;
}

SourcePlace placeOfLine(const std::vector<LineRun> &runs, const SourceNames &names, long line,
                        long source, bool preprocessor) {
    const LineRun *found = nullptr;
    for (const bool sameSource : {true, false}) {
        for (const LineRun &run : runs) {
            const long first = preprocessor ? run.preprocessorFirst : run.compilerFirst;
            if (line >= first && line < first + run.count &&
                (!sameSource || run.source == source)) {
                found = &run;
                break;
            }
        }
        if (found != nullptr) {
            break;
        }
    }
    SourcePlace place;
    if (found == nullptr) {
        place.line = line;
        return place;
    }
    const long first = preprocessor ? found->preprocessorFirst : found->compilerFirst;
    return placeInSource(names, found->compilerFirst + (line - first), found->source);
}

SourcePlace placeInSource(const SourceNames &names, long line, long source) {
    SourcePlace place;
    if (source == names.viewerSource) {
        return place;
    }
    if (source > 0 && source < static_cast<long>(names.files.size())) {
        place.file = names.files[static_cast<std::size_t>(source)];
        place.line = line - source * names.stride;
        return place;
    }
    place.line = line;
    return place;
}
