// Shared by the fuzz targets: one fuzzer input read as the arguments of the function under
// test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// The first line of the input (without its '\n') and the rest, e.g. a file name and a log.
inline std::pair<std::string, std::string> splitFirstLine(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t end = input.find('\n');
    if (end == std::string::npos) {
        return {input, std::string()};
    }
    return {input.substr(0, end), input.substr(end + 1)};
}
