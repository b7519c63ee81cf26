// How users write values for a program's own uniforms: NAME=VALUES, on the command line and in
// a uniforms file.
//
// Numbers are read by hand before strtod converts them: strtod also takes "inf", "nan",
// hexadecimal and leading spaces, none of which a uniform's value should be.
#include "inputs/uniform_syntax.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/run.h"

namespace {

// Reads text settings into UniformSetting records and keeps the run's list of '@' words that other
// modules register. parseUniformsText cuts a file into lines and hands each to
// parseUniformAssignment, which splits name from values and passes the values to parseSource when
// they begin with '@', else to parseNumbers. Live words are tried before registered ones, and a
// registered word may carry channel settings read through the settingWords table. Registration has
// to come before parsing, since a word not yet listed is reported as unknown. Failures come back
// as false with a one-line problem, and the setting may then be partly filled.
struct ValueSource {
    std::string word;
    // What the argument is, for the message when it is missing; null when it may be left out.
    const char *needs = "a file";
    ValueSourceCheck check = nullptr;
};

// The words registered at start-up, in the order registered.
struct ValueSources {
    std::vector<ValueSource> sources;
};

// Returned by reference, so that registerValueSource's push_back grows the run's own list. A push
// may move the elements, so keep no pointer to one across a registration.
std::vector<ValueSource> &valueSources() {
    return runPart<ValueSources>().sources;
}

// '\n' is left out because parseUniformsText has already cut the text there; '\r' is in, so files
// with CRLF line ends read the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Text that is all spaces gives an empty string: begin reaches end, and the second loop never
// runs.
std::string trim(const std::string &text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Plain ASCII ranges, whatever the locale. '_' counts as a letter, so it may begin a name.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A uniform's name as GL lists it: identifiers joined by '.', each with any number of
// "[INDEX]" after it.
bool validName(const std::string &name) {
    size_t at = 0;
    // Each turn reads one identifier with its indices, then needs the end or a '.'.
    // "light[1].colour" takes two turns; "light." fails on the second, which finds no letter.
    for (;;) {
        if (at >= name.size() || !isLetter(name[at])) {
            return false;
        }
        while (at < name.size() && (isLetter(name[at]) || isDigit(name[at]))) {
            ++at;
        }
        while (at < name.size() && name[at] == '[') {
            const size_t digits = ++at;
            while (at < name.size() && isDigit(name[at])) {
                ++at;
            }
            // At least one digit and at most nine: the largest index, 999999999, still fits an
            // int, which findUniform relies on when it converts the index.
            if (at == digits || at - digits > 9 || at >= name.size() || name[at] != ']') {
                return false;
            }
            ++at;
        }
        if (at == name.size()) {
            return true;
        }
        if (name[at] != '.') {
            return false;
        }
        ++at;
    }
}

// A decimal number: [+-] digits [. digits] [e [+-] digits], with digits on at least one side
// of the point.
bool readNumber(const std::string &word, double &value, bool &fraction) {
    // at walks the grammar and has to end exactly at the word's end, so "1.5x" fails. digits
    // counts both sides of the point: "5." and ".5" pass, "." does not.
    size_t at = 0;
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) {
        ++at;
    }
    size_t digits = 0;
    while (at < word.size() && isDigit(word[at])) {
        ++at;
        ++digits;
    }
    fraction = false;
    if (at < word.size() && word[at] == '.') {
        fraction = true;
        ++at;
        while (at < word.size() && isDigit(word[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        // An exponent counts as a fraction even when the value is whole: "1e3" sets it although it
        // reads as 1000.
        fraction = true;
        ++at;
        if (at < word.size() && (word[at] == '+' || word[at] == '-')) {
            ++at;
        }
        const size_t start = at;
        while (at < word.size() && isDigit(word[at])) {
            ++at;
        }
        if (at == start) {
            return false;
        }
    }
    if (at != word.size()) {
        return false;
    }
    // By now the whole word is known to be a plain decimal, so strtod needs no end pointer. A
    // value too large for a double, such as 1e999, becomes infinite and is refused by the finite
    // test.
    value = std::strtod(word.c_str(), nullptr);
    return std::isfinite(value);
}

// Lists the live sources that have a name, then the registered words in their order. Those are
// stored without their '@', so it is put back here.
std::string knownSources() {
    std::string list;
    for (int i = 0; i < static_cast<int>(LiveSource::count); ++i) {
        const char *name = liveSourceKind(static_cast<LiveSource>(i)).name;
        if (name != nullptr) {
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
    }
    for (const ValueSource &source : valueSources()) {
        list += ", @" + source.word;
    }
    return list;
}

bool parseSource(const std::string &values, UniformSetting &setting, std::string &problem) {
    // Starts past the '@', which stays part of word. The scan stops at a space or '(', so settings
    // must touch the word: in "@texture (a).png" the parenthesis belongs to the argument.
    size_t end = 1;
    while (end < values.size() && !isSpace(values[end]) && values[end] != '(') {
        ++end;
    }
    const std::string word = values.substr(0, end);
    // "@WORD(SETTINGS) ARGUMENT": the settings end at the first ')', so that an argument (a
    // file's name) may hold parentheses of its own.
    std::string settingsText;
    bool settingsWritten = false;
    if (end < values.size() && values[end] == '(') {
        const size_t close = values.find(')', end);
        if (close == std::string::npos) {
            problem = "'(' after " + word + " has no ')' (" + word + "(SETTINGS))";
            return false;
        }
        settingsWritten = true;
        settingsText = values.substr(end + 1, close - end - 1);
        // Whatever follows the ')' is the argument, with or without a space between.
        end = close + 1;
    }
    const std::string rest = trim(values.substr(end));
    LiveSource live = LiveSource::none;
    // Live words go first and take neither settings nor an argument; anything extra is an error
    // rather than being dropped.
    if (liveSourceNamed(word, live)) {
        if (settingsWritten) {
            problem = word;
            problem += " is not an image: it takes no channel settings ('(";
            problem += settingsText + ")')";
            return false;
        }
        if (!rest.empty()) {
            problem = word;
            problem += " takes nothing after it, given '" + rest + "'";
            return false;
        }
        setting.live = live;
        return true;
    }
    for (const ValueSource &source : valueSources()) {
        if (word.compare(1, std::string::npos, source.word) == 0) {
            if (rest.empty() && source.needs != nullptr) {
                problem = word + " needs " + source.needs + " after it";
                return false;
            }
            // The check sees the trimmed argument, which may be empty here when needs is null, so
            // a check registered that way has to cope with an empty string.
            if (source.check != nullptr && !source.check(rest, problem)) {
                return false;
            }
            // Runs only when parentheses were written; otherwise channel keeps its defaults, with
            // written false.
            if (settingsWritten && !parseChannelSettings(settingsText, setting.channel, problem)) {
                problem.insert(0, word + ": ");
                return false;
            }
            setting.source = source.word;
            setting.argument = rest;
            return true;
        }
    }
    problem = "unknown source '" + word + "' (known: " + knownSources() + ")";
    return false;
}

bool parseNumbers(const std::string &values, UniformSetting &setting, std::string &problem) {
    size_t start = 0;
    for (;;) {
        // Takes one value a turn, up to the next comma or the end. The test for the last value
        // comes after the reading, so "1,2," goes round once more, finds an empty word and fails.
        const size_t comma = values.find(',', start);
        const std::string word =
            trim(values.substr(start, comma == std::string::npos ? comma : comma - start));
        double value = 0.0;
        bool fraction = false;
        if (word == "true" || word == "false") {
            // The numbers alone could not tell true from 1, so the flag lets fitNumbers refuse
            // true for a float while still taking 1 for a bool.
            setting.boolWords = true;
            setting.numbers.push_back(word == "true" ? 1.0 : 0.0);
        } else if (readNumber(word, value, fraction)) {
            setting.fractions = setting.fractions || fraction;
            setting.numbers.push_back(value);
        } else if (word.empty()) {
            problem = "an empty value in '" + values + "'";
            return false;
        } else {
            problem = "'" + word + "' is not a number";
            return false;
        }
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

// One row a word. A row sets a filter or a wrap and leaves the other unset; the row with both
// unset is flip, which parseChannelSettings recognises by that alone. Another word with both unset
// would be read as flip.
struct SettingWord {
    const char *word;
    ChannelFilter filter;
    ChannelWrap wrap;
};

const SettingWord settingWords[] = {
    {"nearest", ChannelFilter::nearest, ChannelWrap::unset},
    {"linear", ChannelFilter::linear, ChannelWrap::unset},
    {"mipmap", ChannelFilter::mipmap, ChannelWrap::unset},
    {"repeat", ChannelFilter::unset, ChannelWrap::repeat},
    {"clamp", ChannelFilter::unset, ChannelWrap::clamp},
    {"mirror", ChannelFilter::unset, ChannelWrap::mirror},
    {"flip", ChannelFilter::unset, ChannelWrap::unset},
};

const char *filterWord(ChannelFilter filter) {
    for (const SettingWord &known : settingWords) {
        // The unset test matters: without it an unset filter would match the first wrap row and
        // give "repeat".
        if (known.filter == filter && filter != ChannelFilter::unset) {
            return known.word;
        }
    }
    return "";
}

const char *wrapWord(ChannelWrap wrap) {
    for (const SettingWord &known : settingWords) {
        if (known.wrap == wrap && wrap != ChannelWrap::unset) {
            return known.word;
        }
    }
    return "";
}

} // namespace

bool parseChannelSettings(const std::string &text, ChannelSettings &settings,
                          std::string &problem) {
    // Starts from defaults, so nothing of an earlier reading stays. written is set before any word
    // is read, which makes "()" count as written.
    settings = ChannelSettings();
    settings.written = true;
    size_t at = 0;
    while (at < text.size()) {
        // Separators are skipped one by one, so repeated commas and spaces are harmless and
        // "nearest,, clamp" reads as two words.
        if (isSpace(text[at]) || text[at] == ',') {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && !isSpace(text[end]) && text[end] != ',') {
            ++end;
        }
        const std::string word = text.substr(at, end - at);
        at = end;
        const SettingWord *found = nullptr;
        for (const SettingWord &known : settingWords) {
            if (word == known.word) {
                found = &known;
            }
        }
        if (found == nullptr) {
            problem = "unknown channel setting '" + word +
                      "' (filters: nearest, linear, mipmap; wraps: repeat, clamp, mirror; flip)";
            return false;
        }
        if (found->filter != ChannelFilter::unset) {
            // The same filter twice is refused as well: "nearest nearest" fails like "nearest
            // linear".
            if (settings.filter != ChannelFilter::unset) {
                problem = "two filters, '" + std::string(filterWord(settings.filter)) + "' and '" +
                          word + "': a channel has one";
                return false;
            }
            settings.filter = found->filter;
        } else if (found->wrap != ChannelWrap::unset) {
            if (settings.wrap != ChannelWrap::unset) {
                problem = "two wraps, '" + std::string(wrapWord(settings.wrap)) + "' and '" + word +
                          "': a channel has one";
                return false;
            }
            settings.wrap = found->wrap;
        } else {
            if (settings.flip) {
                problem = "'flip' given twice";
                return false;
            }
            settings.flip = true;
        }
    }
    return true;
}

std::string channelSettingsText(const ChannelSettings &settings) {
    if (!settings.written) {
        return "";
    }
    std::string text;
    // The order is fixed as filter, wrap, flip, whatever was written: "(flip nearest)" comes back
    // as "(nearest, flip)". Unset parts are empty words and are skipped, so "()" stays "()".
    for (const char *word :
         {filterWord(settings.filter), wrapWord(settings.wrap), settings.flip ? "flip" : ""}) {
        if (*word != '\0') {
            text += (text.empty() ? "" : ", ") + std::string(word);
        }
    }
    return "(" + text + ")";
}

bool validPassName(const std::string &name) {
    if (name.empty() || isDigit(name[0])) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

void registerValueSource(const std::string &word, const char *needs, ValueSourceCheck check) {
    LiveSource live = LiveSource::none;
    // A word already taken, by a live source or an earlier registration, is left as it is without
    // a message: the first registration's needs and check stand.
    if (liveSourceNamed("@" + word, live)) {
        return;
    }
    for (const ValueSource &known : valueSources()) {
        if (known.word == word) {
            return;
        }
    }
    valueSources().push_back({word, needs, check});
}

bool parseUniformAssignment(const std::string &text, UniformSetting &setting,
                            std::string &problem) {
    setting = UniformSetting();
    // Splits at the first '=', so an argument such as a file's name may hold more of them.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        problem = "'" + text + "' has no '=' (NAME=VALUES)";
        return false;
    }
    setting.name = trim(text.substr(0, equals));
    // Only the part before '=' is searched, so a colon in the values never makes a pass.
    // "A:Zoom=1" gives pass A and name Zoom; ":Zoom=1" fails, since an empty pass is no name.
    const size_t colon = setting.name.find(':');
    if (colon != std::string::npos) {
        setting.pass = trim(setting.name.substr(0, colon));
        // The name is set before the pass is checked, so parseUniformsText can still report which
        // uniform a bad line was about.
        setting.name = trim(setting.name.substr(colon + 1));
        if (!validPassName(setting.pass)) {
            problem = "'" + setting.pass + "' is not a pass's name (PASS:NAME=VALUES)";
            return false;
        }
    }
    if (setting.name.empty()) {
        problem = "'" + text + "' has no name before '='";
        return false;
    }
    if (!validName(setting.name)) {
        problem = "'" + setting.name + "' is not a uniform's name";
        return false;
    }
    const std::string values = trim(text.substr(equals + 1));
    if (values.empty()) {
        problem = "no value for '" + setting.name + "'";
        return false;
    }
    if (values[0] == '@') {
        return parseSource(values, setting, problem);
    }
    return parseNumbers(values, setting, problem);
}

std::vector<UniformSetting> parseUniformsText(const std::string &text, const std::string &file,
                                              std::vector<UniformsFileProblem> &problems) {
    std::vector<UniformSetting> settings;
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Moves past the '\n'. A newline at the very end of the text therefore adds no further
        // line.
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the line in
        // the file.
        ++lineNumber;
        // A comment starts at a '#' that begins the line or follows a space, so that a file
        // name given to a source may still hold one.
        for (size_t i = 0; i < line.size(); ++i) {
            // "T=@texture a#1.png # note" is cut at the second '#'. "Zoom=1#x" is not cut, and
            // then fails as a number.
            if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) {
                line.resize(i);
                break;
            }
        }
        if (trim(line).empty()) {
            continue;
        }
        UniformSetting setting;
        std::string problem;
        if (!parseUniformAssignment(line, setting, problem)) {
            // A bad line is recorded and the reading goes on, so one pass collects the problems of
            // the whole file along with the settings that were good.
            UniformsFileProblem bad;
            bad.line = lineNumber;
            bad.name = setting.name;
            bad.message = problem;
            problems.push_back(bad);
            continue;
        }
        setting.origin = file + ":" + std::to_string(lineNumber);
        settings.push_back(setting);
    }
    return settings;
}
