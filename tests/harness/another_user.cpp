// Handing a test's environment to a program the test runs as another user: the files it names
// copied where that user can read them.
#include "another_user.h"

#include <filesystem>
#include <system_error>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// What separates one sanitizer option from the next: the runtimes' own option parser takes
// any of these.
bool separatesOptions(char c) {
    return c == ' ' || c == ',' || c == ':' || c == '\n' || c == '\t' || c == '\r';
}

bool endsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Copies the file into dir under a name of its own, readable by everyone (and runnable by
// everyone if its owner may run it), and returns the copy's path.
std::string copyForAnotherUser(const std::string &file, const std::string &dir, int &copies) {
    std::string copy =
        dir + "/environment-" + std::to_string(++copies) + "-" + fs::path(file).filename().string();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    const bool runnable =
        (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(copy, runnable ? fs::perms(0755) : fs::perms(0644));
    return copy;
}

bool namesAFile(const std::string &value) {
    std::error_code ignored;
    return !value.empty() && fs::is_regular_file(value, ignored);
}

// A sanitizer's options with each value that names a file replaced by the copy's path. The
// options are read as the runtimes read them: NAME=VALUE, the value quoted or not.
std::string optionsForAnotherUser(const std::string &options, const std::string &dir, int &copies) {
    std::string result;
    size_t at = 0;
    while (at < options.size()) {
        if (separatesOptions(options[at])) {
            result += options[at++];
            continue;
        }
        size_t nameEnd = at;
        while (nameEnd < options.size() && options[nameEnd] != '=' &&
               !separatesOptions(options[nameEnd])) {
            ++nameEnd;
        }
        if (nameEnd == options.size() || options[nameEnd] != '=') {
            // Not an option the runtime would take either; kept as it is.
            result.append(options, at, nameEnd - at);
            at = nameEnd;
            continue;
        }
        result.append(options, at, nameEnd + 1 - at);
        size_t start = nameEnd + 1;
        size_t end = start;
        std::string quote;
        if (start < options.size() && (options[start] == '\'' || options[start] == '"')) {
            quote = options[start];
            ++start;
            end = options.find(quote, start);
            if (end == std::string::npos) {
                end = options.size();
            }
        } else {
            while (end < options.size() && !separatesOptions(options[end])) {
                ++end;
            }
        }
        const std::string value = options.substr(start, end - start);
        result += quote;
        result += namesAFile(value) ? copyForAnotherUser(value, dir, copies) : value;
        if (!quote.empty() && end < options.size()) {
            result += quote;
            ++end;
        }
        at = end;
    }
    return result;
}

} // namespace

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> entries;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

std::vector<std::string> environmentForAnotherUser(const std::vector<std::string> &environment,
                                                   const std::string &dir) {
    std::vector<std::string> changes;
    int copies = 0;
    for (const std::string &entry : environment) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = entry.substr(0, equals);
        const std::string value = entry.substr(equals + 1);
        std::string handed = value;
        if (name == "XAUTHORITY" && namesAFile(value)) {
            handed = copyForAnotherUser(value, dir, copies);
        } else if (endsWith(name, "SAN_OPTIONS")) {
            handed = optionsForAnotherUser(value, dir, copies);
        }
        if (handed != value) {
            changes.push_back(name + "=");
            changes.back() += handed;
        }
    }
    return changes;
}
