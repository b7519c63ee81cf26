// Fuzz target: the uniforms-file parser on arbitrary files. The input's first line is the
// file's name, the rest its text. Every setting must carry its origin (the name and a line
// that exists) and exactly one kind of value; every problem must name a line that exists.
// The same text is then scanned as a shader source for a uniform's declaration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "inputs/uniform_declarations.h"
#include "inputs/uniform_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto [file, text] = splitFirstLine(data, size);
    size_t lines = 1;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    std::vector<UniformsFileProblem> problems;
    const std::vector<UniformSetting> settings = parseUniformsText(text, file, problems);
    for (const UniformSetting &setting : settings) {
        if (setting.origin.compare(0, file.size() + 1, file + ":") != 0) {
            std::abort();
        }
        const long line = std::strtol(setting.origin.c_str() + file.size() + 1, nullptr, 10);
        if (line < 1 || static_cast<size_t>(line) > lines || setting.name.empty()) {
            std::abort();
        }
        const int kinds = (setting.numbers.empty() ? 0 : 1) +
                          (setting.live != LiveSource::none ? 1 : 0) +
                          (setting.source.empty() ? 0 : 1);
        if (kinds != 1) {
            std::abort();
        }
        // A setting read back from its own words reads the same.
        UniformSetting again;
        std::string problem;
        if (!parseUniformAssignment(
                setting.name + "=" +
                    (setting.live != LiveSource::none ? liveSourceName(setting.live) : "0"),
                again, problem) ||
            again.name != setting.name) {
            std::abort();
        }
    }
    for (const UniformsFileProblem &problem : problems) {
        if (problem.line < 1 || static_cast<size_t>(problem.line) > lines ||
            problem.message.empty() || problem.message.find('\n') != std::string::npos) {
            std::abort();
        }
    }
    const std::string name = settings.empty() ? std::string("x") : settings.front().name;
    const int line = uniformDeclarationLine(text, name);
    (void)line;
    return 0;
}
