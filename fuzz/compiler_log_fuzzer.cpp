// Fuzz target: the driver-log parser on arbitrary logs. The input's first line names the
// files (a tab between two names makes it a link log), the rest is the log. Every line that
// comes out must be one line, and must begin with one of the names and a colon: that is
// what an editor jumps on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "program/compiler_log.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto [names, log] = splitFirstLine(data, size);
    std::vector<std::string> files;
    const size_t tab = names.find('\t');
    if (tab == std::string::npos) {
        files = {names};
    } else {
        files = {names.substr(0, tab), names.substr(tab + 1)};
    }
    for (const std::string &line : editorFormLines(log, files)) {
        if (line.find('\n') != std::string::npos) {
            std::abort();
        }
        bool named = false;
        for (const std::string &file : files) {
            named = named || line.compare(0, file.size() + 1, file + ":") == 0;
        }
        if (!named) {
            std::abort();
        }
    }
    return 0;
}
