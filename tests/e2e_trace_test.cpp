// The GL calls of a plain run, traced on the real binary and compared with the listing in
// tests/fixtures/plain_run_calls.txt (its header explains the rules). It catches what no
// picture shows: a dropped flush, a changed value of state the pixels never read, calls
// moved out of order, and anything added to the plain run.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_viewer.h"

namespace {

std::string traceString(const std::string &text) {
    // As the trace dump prints a string with its line ends kept on one line.
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string fillInFiles(std::string line) {
    for (size_t at = line.find("\"@"); at != std::string::npos; at = line.find("\"@", at)) {
        const size_t end = line.find('"', at + 2);
        const std::string path = line.substr(at + 2, end - at - 2);
        std::string source = readWholeFile(std::string(SV_SOURCE_DIR) + "/" + path);
        // Every line reaches GL ending in a line end, the last one too.
        if (!source.empty() && source.back() != '\n') {
            source += '\n';
        }
        const std::string text = traceString(source);
        line.replace(at, end - at + 1, "\"" + text + "\"");
        at += text.size() + 2;
    }
    return line;
}

// The listing with the library calls written out and the "@path" strings filled in.
std::vector<std::string> expectedCalls(const std::string &listingPath) {
    std::istringstream in(readWholeFile(listingPath));
    std::map<std::string, std::vector<std::string>> definitions;
    std::vector<std::string> calls;
    std::vector<std::string> *defining = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            defining = nullptr;
            continue;
        }
        if (line[0] == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            defining = &definitions[line.substr(1, line.size() - 2)];
            continue;
        }
        if (defining != nullptr) {
            defining->push_back(fillInFiles(line));
            continue;
        }
        const auto definition = definitions.find(line);
        if (definition != definitions.end()) {
            calls.insert(calls.end(), definition->second.begin(), definition->second.end());
        } else {
            calls.push_back(fillInFiles(line));
        }
    }
    return calls;
}

// The traced calls that the listing speaks of, by the rules in its header.
std::vector<std::string> keptTraceCalls(const std::string &dump) {
    std::istringstream in(dump);
    std::vector<std::string> calls;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0 || line.rfind("gl", 0) != 0) {
            continue;
        }
        const std::string name = line.substr(0, line.find('('));
        const bool fake = line.size() >= 8 && line.compare(line.size() - 8, 8, " // fake") == 0;
        const bool windowSystem =
            name.rfind("glX", 0) == 0 && name != "glXChooseFBConfig" && name != "glXSwapBuffers";
        const bool probe =
            name == "glGetString" || name == "glGetStringi" || name == "glGetIntegerv";
        if (!fake && !windowSystem && !probe) {
            calls.push_back(line);
        }
    }
    return calls;
}

// A call's text cut into strings, numbers and names, and single punctuation marks.
std::vector<std::string> tokens(const std::string &text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"') {
            size_t end = i + 1;
            while (end < text.size() && text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            out.push_back(text.substr(i, end + 1 - i));
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
                   c == '.' ||
                   (c == '-' && i + 1 < text.size() &&
                    std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            size_t end = i + 1;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                         text[end] == '_' || text[end] == '.' ||
                                         ((text[end] == '-' || text[end] == '+') &&
                                          (text[end - 1] == 'e' || text[end - 1] == 'E')))) {
                ++end;
            }
            out.push_back(text.substr(i, end - i));
            i = end;
        } else {
            out.push_back(std::string(1, c));
            ++i;
        }
    }
    return out;
}

// A traced call as a failure message shows it: long return lists cut short.
std::string shown(const std::string &call) {
    return call.size() <= 400 ? call : call.substr(0, 400) + " ...";
}

bool sameNumber(const std::string &expected, const std::string &actual) {
    char *expectedEnd = nullptr;
    char *actualEnd = nullptr;
    const double e = std::strtod(expected.c_str(), &expectedEnd);
    const double a = std::strtod(actual.c_str(), &actualEnd);
    if (expected.empty() || actual.empty() || *expectedEnd != '\0' || *actualEnd != '\0') {
        return false;
    }
    // The trace prints floats to 7 significant digits.
    return a == e || std::abs(a - e) <= 1e-6 * std::abs(e);
}

// One value of the trace starting at tokens[at]: a name or number, optionally after '&',
// with a bracketed group after it, or a bracketed group alone. Returns its end.
size_t valueEnd(const std::vector<std::string> &t, size_t at) {
    if (at < t.size() && t[at] == "&") {
        ++at;
    }
    if (at < t.size() && t[at] != "{" && t[at] != "(") {
        ++at;
    }
    if (at < t.size() && (t[at] == "{" || t[at] == "(")) {
        int depth = 0;
        do {
            depth += t[at] == "{" || t[at] == "(" ? 1 : 0;
            depth -= t[at] == "}" || t[at] == ")" ? 1 : 0;
            ++at;
        } while (at < t.size() && depth > 0);
    }
    return at;
}

// Whether the traced call matches the listed one; binds the $names it meets.
bool sameCall(const std::string &expected, const std::string &actual,
              std::map<std::string, std::string> &bound) {
    const std::vector<std::string> e = tokens(expected);
    const std::vector<std::string> a = tokens(actual);
    size_t j = 0;
    for (const std::string &token : e) {
        if (j >= a.size()) {
            return false;
        }
        if (token[0] == '$') {
            const size_t end = valueEnd(a, j);
            std::string value;
            for (size_t k = j; k < end; ++k) {
                value += a[k];
            }
            const auto known = bound.emplace(token, value);
            if (!known.second && known.first->second != value) {
                return false;
            }
            j = end;
        } else if (token == a[j] || sameNumber(token, a[j])) {
            ++j;
        } else {
            return false;
        }
    }
    return j == a.size();
}

TEST(PlainRunTrace, CallsAndValuesAreThoseOfTheListing) {
    if (testingWindowsBuild()) {
        // Under wine the calls reach GLX through wine's opengl32, which makes its own.
        GTEST_SKIP() << "the tracer wraps GLX, which a Windows program does not call";
    }
    ASSERT_STRNE(SV_APITRACE, "") << "apitrace is not installed (make deps installs it)";
    ASSERT_STRNE(SV_GLXTRACE, "") << "apitrace's GLX wrapper (glxtrace.so) was not found";
    const TempDir dir;
    const std::string trace = dir.path + "/plain.trace";
    {
        // The tracer is preloaded into the viewer itself, so the window is still the
        // viewer's process's own.
        std::vector<std::string> env = {std::string("LD_PRELOAD=") + SV_GLXTRACE,
                                        "TRACE_FILE=" + trace};
        // The sanitizer runtime insists on coming first; the wrapper only forwards calls.
        const char *asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                      ":verify_asan_link_order=0");
        Viewer viewer({examplePath("wobble.vert"), examplePath("wobble.frag")}, env);
        ASSERT_TRUE(viewer.waitForWindow());
        // The listing holds the first three frames. The teapot turns a degree a frame, so
        // three different pictures on screen mean at least three frames were drawn; on a
        // slow driver Escape would otherwise end the run after the first.
        std::vector<std::vector<int>> pictures;
        ASSERT_TRUE(viewer.waitForPicture(
            [&pictures](const Image &image) {
                if (countLit(image) <= 5000) {
                    return false;
                }
                std::vector<int> values;
                values.reserve(image.pixels.size() * 3);
                for (const Rgb &pixel : image.pixels) {
                    values.insert(values.end(), {pixel.r, pixel.g, pixel.b});
                }
                if (pictures.empty() || values != pictures.back()) {
                    pictures.push_back(std::move(values));
                }
                return pictures.size() >= 3;
            },
            30000))
            << pictures.size() << " different pictures seen";
        viewer.type("Escape");
        ASSERT_EQ(viewer.waitForExitCode(10000), 0) << viewer.standardError();
        EXPECT_EQ(viewer.standardOutput(), "");
    }
    int status = 0;
    const std::string dump = commandOutput(std::string(SV_APITRACE) +
                                               " dump -v --call-nos=no --multiline=no "
                                               "--color=never '" +
                                               trace + "' 2>/dev/null",
                                           &status);
    ASSERT_EQ(status, 0) << "apitrace dump failed";

    const std::vector<std::string> expected = expectedCalls(fixturePath("plain_run_calls.txt"));
    const std::vector<std::string> actual = keptTraceCalls(dump);
    ASSERT_GT(expected.size(), 60u) << "the listing was not read";
    std::map<std::string, std::string> bound;
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_LT(i, actual.size())
            << "the trace ends after " << actual.size() << " calls; expected next: " << expected[i];
        std::string context;
        for (size_t k = i >= 3 ? i - 3 : 0; k < i; ++k) {
            context += "    " + shown(actual[k]) + "\n";
        }
        ASSERT_TRUE(sameCall(expected[i], actual[i], bound))
            << "call " << i + 1 << " of the plain run differs from the listing\n"
            << "  after:\n"
            << context << "  expected: " << expected[i] << "\n  traced:   " << shown(actual[i]);
    }
}

} // namespace
