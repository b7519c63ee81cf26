// The uniforms' panel in a build without Dear ImGui (the Windows build, whose libraries do not
// have it yet): Tab does nothing, --panel says so once, and the values are saved and set as
// the panel would.
#include <cstdio>

#include "inputs/uniform_panel.h"

void setUpUniformPanel(bool shown, const std::string & /*savePath*/) {
    if (shown) {
        std::fprintf(stderr, "shader-viewer: warning: this build has no uniforms' panel\n");
    }
}

void showUniformPanel(bool /*shown*/) {}

bool saveUniformValues(const std::string &path, std::string &problem) {
    problem = "cannot write " + path + ": this build has no uniforms' panel";
    return false;
}

bool setUniformFromOutside(const std::string &name, const std::vector<double> & /*numbers*/,
                           std::string &problem) {
    problem = "cannot set '" + name + "': this build has no uniforms' panel";
    return false;
}
