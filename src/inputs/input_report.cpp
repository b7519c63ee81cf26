// Problems with what the shaders read, said on standard error and counted.
#include "inputs/input_report.h"

#include <cstdio>

namespace {

int errors = 0;

} // namespace

void inputError(const std::string &message) {
    std::fprintf(stderr, "shader-viewer: %s\n", message.c_str());
    ++errors;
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

int inputErrorCount() {
    return errors;
}

void resetInputErrors() {
    errors = 0;
}
