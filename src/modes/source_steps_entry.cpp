// Start-up's entries for the steps a shader's text goes through before it is compiled:
// #include (and fragment-only mode's prelude), then --define's lines.
#include "modes/run_input.h"
#include "program/shader_defines.h"
#include "program/shader_includes.h"
#include "program/program_builder.h"

namespace {

void setUpIncludes(const Options & /*options*/) {
    addSourceStep(assembledSource);
}

bool definesGiven(const Options &options) {
    return !options.defines.empty();
}

void setUpDefines(const Options &options) {
    for (const auto &define : options.defines) {
        addShaderDefine(define.first, define.second);
    }
    addSourceStep([](const std::string &text, GLenum, const char *) { return withDefines(text); });
}

} // namespace

extern const Input includesInput;
const Input includesInput = {"includes", nullptr, setUpIncludes, nullptr};
extern const Input definesInput;
const Input definesInput = {"defines", definesGiven, setUpDefines, nullptr};
