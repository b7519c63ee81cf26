// The paths the viewer holds, UTF-8 strings, as std::filesystem paths.
#pragma once

#include <filesystem>
#include <string>

// Every path the viewer holds is UTF-8: on POSIX as the system hands it over, on Windows
// because the manifest makes UTF-8 the process's ANSI code page (src/process/windows/). A
// std::filesystem::path made straight from a std::string does not read it so on Windows:
// MinGW-w64's libstdc++ converts through the C library's locale, which maps each byte on its
// own ("Zoë" becomes "ZoÃ«", seen under wine) or fails with an exception. u8path reads UTF-8
// everywhere; on POSIX it keeps the bytes as they are.
inline std::filesystem::path filePath(const std::string &utf8) {
    return std::filesystem::u8path(utf8);
}
