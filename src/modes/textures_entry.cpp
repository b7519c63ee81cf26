// Start-up's entry for the images: --texture, --cubemap and the uniforms' @texture lines.
#include <string>

#include "inputs/textures.h"
#include "modes/run_input.h"
#include "viewer/scene_state.h"

namespace {

// Without GLSL nothing samples them.
bool texturesWanted(const Options & /*options*/) {
    return scene().glslAvailable;
}

// The samplers' after-link step is added by setUpTextures itself (and by pointEverySampler in
// a run without images), once for all: the tests and the benchmarks set images up through it
// alone.
void setUpImages(const Options &options) {
    for (const Options::TextureOption &texture : options.textures) {
        const char *origin = texture.cube ? "--cubemap" : "--texture";
        const std::string word = !texture.source.empty() ? texture.source
                                 : texture.cube          ? "cubemap"
                                                         : "texture";
        addTextureValue(texture.name, word, texture.file, origin, 2 * texture.uniformInputsBefore,
                        texture.pass, texture.channel);
    }
    addTextureSettings();
    setUpTextures();
    // With any option, every sampler given no image reads black from a unit of its own kind;
    // the plain run's calls stay as they were.
    if (!options.plainRun) {
        pointEverySampler();
    }
}

} // namespace

extern const Input texturesInput;
const Input texturesInput = [] {
    Input input;
    input.name = "textures";
    input.wanted = texturesWanted;
    input.setUp = setUpImages;
    input.watchedFiles = watchedTextureFiles;
    return input;
}();
