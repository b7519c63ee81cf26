// Reads a text file into one NUL-terminated string for the shader compiler.
#include "viewer/shader_source.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "base/source_file.h"

char *readTextFile(const char *path) {
    bool whole = true;
    return readTextFile(path, whole);
}

char *readTextFile(const char *path, bool &whole) {
    // Read whole first, bounded: a device or a FIFO may never end or never produce. A file
    // that cannot be read, or crosses a limit, arrives as no text at all.
    std::string text;
    std::string reason;
    const FileRead outcome = readBoundedFile(path, text, reason);
    switch (outcome) {
    case FileRead::limitCrossed:
        std::fprintf(stderr, "shader-viewer: %s: %s; read as an empty shader\n", path,
                     reason.c_str());
        break;
    case FileRead::cutShort:
        // A line read in part is no line: the text ends after the last line end before the
        // failure, as a line-by-line read that stops at its first failed read ends it.
        text.erase(text.find_last_of('\n') + 1);
        std::fprintf(stderr, "shader-viewer: cannot read %s: %s; its lines before are built\n",
                     path, reason.c_str());
        break;
    case FileRead::notOpened:
        // As --check says it: the build that follows only says what an empty shader lacks.
        std::fprintf(stderr, "shader-viewer: cannot read %s: %s\n", path, reason.c_str());
        break;
    case FileRead::whole:
        break;
    }
    whole = outcome == FileRead::whole;
    std::istringstream in(text);
    std::string line;
    std::string strbuf;
    // getline fails at the end of the text, so an empty text simply yields nothing.
    while (std::getline(in, line)) {
        strbuf += line;
        strbuf += '\n';
    }
    char *result = new char[strbuf.size() + 1];
    std::memcpy(result, strbuf.c_str(), strbuf.size() + 1);
    return result;
}
