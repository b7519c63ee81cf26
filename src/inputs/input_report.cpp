// Problems with what the shaders read, said on standard error and counted.
#include "inputs/input_report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/run.h"

namespace {

// The errors said in this run, which --check and the frames count into their status.
struct InputErrors {
    int count = 0;
};

// The optimal string alignment distance: letters left out, added, changed, or two neighbours
// swapped. A dozen lines for names of a few letters, not worth a library.
size_t slips(const std::string &a, const std::string &b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

void inputError(const std::string &message) {
    std::fprintf(stderr, "shader-viewer: %s\n", message.c_str());
    ++runPart<InputErrors>().count;
}

void inputWarning(const std::string &message) {
    std::fprintf(stderr, "shader-viewer: warning: %s\n", message.c_str());
}

void inputNote(const std::string &message) {
    std::fprintf(stderr, "shader-viewer: note: %s\n", message.c_str());
}

void inputNoteAt(const std::string &file, int line, const std::string &message) {
    std::fprintf(stderr, "%s:%d: note: %s\n", file.c_str(), line, message.c_str());
}

void inputNoteIn(const std::string &file, const std::string &message) {
    std::fprintf(stderr, "%s: note: %s\n", file.c_str(), message.c_str());
}

std::string likelyMeant(const std::string &name, const std::vector<std::string> &candidates) {
    for (const std::string &candidate : candidates) {
        if (candidate != name && lower(candidate) == lower(name)) {
            return candidate;
        }
    }
    // Two slips only in a name long enough that two leave most of it standing.
    const size_t most = name.size() >= 5 ? 2 : 1;
    size_t best = most + 1;
    std::string found;
    bool tie = false;
    for (const std::string &candidate : candidates) {
        const size_t distance = slips(name, candidate);
        if (distance == 0 || distance > most) {
            continue;
        }
        if (distance < best) {
            best = distance;
            found = candidate;
            tie = false;
        } else if (distance == best && candidate != found) {
            tie = true;
        }
    }
    return tie ? std::string() : found;
}

int inputErrorCount() {
    return runPart<InputErrors>().count;
}
