// Start-up's entries for the steps a shader's text goes through before it is compiled:
// #include (and fragment-only mode's prelude), then --define's lines.
#include "modes/run_input.h"
#include "program/shader_defines.h"
#include "program/shader_includes.h"
#include "program/program_builder.h"

namespace {

bool definesGiven(const Options &options) {
    return !options.defines.empty();
}

void readDefines(const Options &options) {
    for (const auto &define : options.defines) {
        addShaderDefine(define.first, define.second);
    }
}

std::string definedText(const std::string &text, GLenum /*type*/, const char * /*path*/) {
    return withDefines(text);
}

} // namespace

extern const Input includesInput;
const Input includesInput = [] {
    Input input;
    input.name = "includes";
    input.sourceStep = assembledSource;
    return input;
}();

extern const Input definesInput;
const Input definesInput = [] {
    Input input;
    input.name = "defines";
    input.wanted = definesGiven;
    input.setUp = readDefines;
    input.sourceStep = definedText;
    return input;
}();
