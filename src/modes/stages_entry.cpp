// Start-up's entry for --stage's stages: the driver's support for each, said before the first
// build, and the levels a tessellation evaluation stage without a control stage splits by.
#include <GL/glew.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/source_file.h"
#include "base/utf8_path.h"
#include "modes/run_input.h"
#include "program/stages.h"

namespace {

bool stagesWanted(const Options &options) {
    return !options.stages.empty();
}

// The context's version as major * 10 + minor, from GL_VERSION ("4.5 (Compatibility Profile)
// Mesa ..."); 0 when it says none.
int contextVersion(std::string &text) {
    const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    text = version == nullptr ? "(unknown version)" : version;
    int major = 0;
    int minor = 0;
    return std::sscanf(text.c_str(), "%d.%d", &major, &minor) == 2 ? major * 10 + minor : 0;
}

// Whether a geometry file asks for the extension that came before GLSL 1.50's geometry stage.
// Only a regular file is read: a pipe's one text is the build's.
bool asksForOldGeometryExtension(const std::string &path) {
    std::error_code error;
    std::string text;
    std::string reason;
    if (!std::filesystem::is_regular_file(filePath(path), error) ||
        readBoundedFile(path.c_str(), text, reason) != FileRead::whole) {
        return false;
    }
    // Line by line, "#extension GL_EXT_geometry_shader4" with blanks anywhere between: a scan of
    // our own, since <regex> draws a false maybe-uninitialized warning from GCC 12 in the
    // sanitizers' build.
    const auto blanks = [&](std::size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        return at;
    };
    const auto word = [&](std::size_t at, const std::string &w) {
        return text.compare(at, w.size(), w) == 0 ? at + w.size() : std::string::npos;
    };
    const std::string name = "GL_EXT_geometry_shader4";
    for (std::size_t line = 0; line < text.size();) {
        std::size_t at = blanks(line);
        if (at < text.size() && text[at] == '#') {
            at = word(blanks(at + 1), "extension");
            if (at != std::string::npos) {
                const std::size_t named = blanks(at);
                if (named > at && word(named, name) != std::string::npos) {
                    const std::size_t end = named + name.size();
                    const bool whole =
                        end == text.size() ||
                        !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_');
                    if (whole) {
                        return true;
                    }
                }
            }
        }
        const std::size_t next = text.find('\n', line);
        line = next == std::string::npos ? text.size() : next + 1;
    }
    return false;
}

void setUpStages(const Options &options) {
    // A stage the driver cannot compile would only give the compiler's word for an unknown
    // kind of shader: said once, plainly, with the version it needs.
    std::string version;
    const int offered = contextVersion(version);
    for (const Options::StageOption &stage : options.stages) {
        const StageKind *row = stageKindOf(stage.kind);
        if (offered < row->glVersion) {
            std::fprintf(stderr,
                         "shader-viewer: %s: a %s stage needs OpenGL %d.%d; this driver offers "
                         "OpenGL %s\n",
                         stage.path.c_str(), row->name, row->glVersion / 10, row->glVersion % 10,
                         version.c_str());
            std::exit(1);
        }
        if (stage.kind == GL_GEOMETRY_SHADER && !GLEW_EXT_geometry_shader4 &&
            asksForOldGeometryExtension(stage.path)) {
            std::fprintf(stderr,
                         "shader-viewer: %s: asks for GL_EXT_geometry_shader4, which this driver "
                         "does not offer; GLSL 1.50's geometry stage is the way out (#version "
                         "150, layout(triangles) in, gl_in[i].gl_Position for "
                         "gl_PositionIn[i])\n",
                         stage.path.c_str());
            std::exit(1);
        }
    }
    if (options.tessLevelsGiven) {
        const GLfloat outer[4] = {options.tessOuter, options.tessOuter, options.tessOuter,
                                  options.tessOuter};
        const GLfloat inner[2] = {options.tessInner, options.tessInner};
        glPatchParameterfv(GL_PATCH_DEFAULT_OUTER_LEVEL, outer);
        glPatchParameterfv(GL_PATCH_DEFAULT_INNER_LEVEL, inner);
    }
}

} // namespace

extern const Input stagesInput;
const Input stagesInput = [] {
    Input input;
    input.name = "stages";
    input.wanted = stagesWanted;
    input.setUp = setUpStages;
    return input;
}();
