// Start-up's entry for the uniforms' panel (Tab, --panel), in a window's run.
#include <string>

#include "inputs/uniform_panel.h"
#include "modes/run_input.h"

namespace {

// A window's run with options (--panel among them); the plain two-path run keeps the keys it
// has always had.
bool panelWanted(const Options &options) {
    return options.windowRun && !options.plainRun;
}

// The last --uniforms FILE, else the fragment shader's name with .uniforms for its ending.
std::string savePathOf(const Options &options) {
    for (auto input = options.uniformInputs.rbegin(); input != options.uniformInputs.rend();
         ++input) {
        if (!input->file.empty()) {
            return input->file;
        }
    }
    std::string path = options.fragmentPath != nullptr ? options.fragmentPath : "shader";
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        path.erase(dot);
    }
    return path + ".uniforms";
}

void followPanel(const Options &options) {
    setUpUniformPanel(options.panel, savePathOf(options));
}

} // namespace

extern const Input panelInput;
// Its frame listener and after-link step are added when the panel is first shown (Tab or
// --panel), so that a run in which it never is makes none of its calls.
const Input panelInput = [] {
    Input input;
    input.name = "uniforms' panel";
    input.wanted = panelWanted;
    input.follow = followPanel;
    return input;
}();
