// Reads a text file into one NUL-terminated string for the shader compiler.
#include "shader_source.h"

#include <cstring>
#include <fstream>
#include <string>

char *readTextFile(const char *path) {
    std::ifstream in(path);
    std::string line;
    std::string strbuf;
    // getline fails on an unopened stream, at end of file and on a read error alike, so a
    // missing file or a directory simply yields nothing.
    while (std::getline(in, line)) {
        strbuf += line;
        strbuf += '\n';
    }
    char *result = new char[strbuf.size() + 1];
    std::memcpy(result, strbuf.c_str(), strbuf.size() + 1);
    return result;
}
