// The textures given with --texture, --cubemap and as values (@texture, @cubemap, @noise3d,
// @material): one texture unit each, loaded into GL (texture_sources.h, texture_upload.h),
// the samplers pointed at their units after every link, and reloading under --watch.
//
// Each texture is bound to its unit once, at set-up, and stays bound: nothing else in the
// viewer binds textures (frames to files draw into renderbuffers), so no frame pays for it.
#include "inputs/textures.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "inputs/image_file.h"
#include "inputs/input_report.h"
#include "inputs/keyboard_channel.h"
#include "inputs/material_textures.h"
#include "inputs/texture_sources.h"
#include "inputs/texture_upload.h"
#include "inputs/uniform_inputs.h"
#include "inputs/uniform_values.h"
#include "base/file_watch.h"
#include "base/run.h"
#include "base/utf8_path.h"
#include "program/passes.h"
#include "program/program_builder.h"
#include "viewer/scene_state.h"

namespace {

struct Texture {
    TextureSource source = TextureSource::image;
    std::string name;
    // The file, the pattern, or the source's argument (@noise3d's size, @material's kind), as
    // given; a buffer's name for @buffer.
    std::string given;
    std::string origin;
    GLuint object = 0;
    // An image's top row, kept, and put on the unit's 1D target the first time a program has
    // a sampler1D of this name: a sampler1D given the image reads it. Made only then, as its
    // mipmaps cost the driver a few milliseconds an image.
    DecodedImage topRow;
    GLuint rowObject = 0;
    GLuint unit = 0;
    // Whether the driver had a unit for it.
    bool hasUnit = false;
    std::size_t place = 0;
    // The pass it is given in (PASS:NAME); empty for every pass.
    std::string pass;
    // A buffer's picture (@buffer NAME), whose texture the buffer's passes bind here.
    bool buffer = false;
    // The keys (@keyboard).
    bool keyboard = false;
    // How its sampler reads it, as written after the value's word; with a filter or a wrap, a
    // sampler object of its own on its unit.
    ChannelSettings channel;
    GLuint sampler = 0;
    // A buffer's picture turned upside down (flip), copied from the buffer's each time it is
    // drawn, of width x height; and the framebuffer that draws into it.
    GLuint flipped = 0;
    GLuint flippedFramebuffer = 0;
    int flippedWidth = 0;
    int flippedHeight = 0;
    // Given without an option (backbuffer in fragment-only mode): any other image wins, and a
    // program without the sampler is said nothing about.
    bool implicit = false;
    // The image's size in pixels (a cube map's face), 0 until loaded.
    int width = 0;
    int height = 0;
    // @material's slot in material_textures.h.
    int material = -1;
};

// Every sampler given no image reads black from a unit of its own kind, made the first time a
// program has a sampler of that type: GL fails every draw in which samplers of two types read
// one unit, and a sampler of one kind reads nothing from a texture of another.
struct BlackUnit {
    GLenum samplerType = 0;
    GLuint unit = 0;
    GLuint object = 0;
    // A buffer texture's store.
    GLuint buffer = 0;
};

// The textures given, the units of black, and what the programs' samplers read.
struct GivenTextures {
    std::vector<Texture> textures;
    bool stepAdded = false;
    std::vector<BlackUnit> blackUnits;
    // Sampler types the driver has no unit left for, said once each.
    std::vector<GLenum> unitsMissing;
    // The image lines of the uniforms files when the textures were set up.
    std::string imageSettingsAtStart;
    // The framebuffer a buffer's picture is read through when it is copied upside down.
    GLuint pictureFramebuffer = 0;
    bool samplersMissingSaid = false;
    // The buffers each program reads, as its samplers were pointed after its link.
    std::vector<std::pair<GLuint, std::string>> buffersRead;
    // The programs whose samplers read @keyboard, as they were pointed after their links.
    std::vector<GLuint> keyboardReaders;
};

GivenTextures &givenTextures() {
    return runPart<GivenTextures>();
}

std::vector<std::string> filesOf(const Texture &texture) {
    if (texture.source == TextureSource::material) {
        return materialSlotFiles(texture.material);
    }
    return sourceFiles(texture.source, texture.given);
}

// flip: every image's rows in the other order, each slice of a stack on its own; false for
// compressed blocks, which are not turned here.
bool flipLevels(TextureLevels &levels) {
    if (levels.compressed != BlockFormat::none) {
        return false;
    }
    for (DecodedImage &image : levels.images) {
        const std::size_t rowBytes = static_cast<std::size_t>(image.width) *
                                     static_cast<std::size_t>(image.channels) *
                                     static_cast<std::size_t>(image.bits / 8);
        const int sliceRows = image.height / std::max(1, levels.depth);
        std::vector<unsigned char> row(rowBytes);
        for (int slice = 0; slice * sliceRows < image.height; ++slice) {
            unsigned char *first = image.pixels.data() + static_cast<std::size_t>(slice) *
                                                             static_cast<std::size_t>(sliceRows) *
                                                             rowBytes;
            for (int y = 0; y < sliceRows / 2; ++y) {
                unsigned char *top = first + static_cast<std::size_t>(y) * rowBytes;
                unsigned char *bottom =
                    first + static_cast<std::size_t>(sliceRows - 1 - y) * rowBytes;
                std::copy(top, top + rowBytes, row.begin());
                std::copy(bottom, bottom + rowBytes, top);
                std::copy(row.begin(), row.end(), bottom);
            }
        }
    }
    return true;
}

DecodedImage blackImage() {
    DecodedImage image;
    image.width = image.height = 1;
    image.channels = 4;
    image.pixels = {0, 0, 0, 255};
    return image;
}

// Loads and stores a texture's images; false (after saying why) when they cannot be loaded,
// the texture then left as it was.
bool reloadTexture(Texture &texture, std::string &file, std::string &reason) {
    TextureLevels levels;
    if (!loadSource(texture.source, texture.given, levels, file, reason)) {
        return false;
    }
    if (texture.channel.flip && !flipLevels(levels)) {
        file = filesOf(texture).empty() ? "@noise3d" : filesOf(texture).front();
        reason = "a block-compressed image cannot be turned upside down (flip); it is kept "
                 "compressed, as the driver has its format";
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    storeLevels(sourceTarget(texture.source), texture.object, texture.unit, levels);
    texture.topRow = std::move(levels.topRow);
    if (texture.rowObject != 0 && !texture.topRow.pixels.empty()) {
        storeRow(texture.rowObject, texture.unit, texture.topRow);
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        file = texture.source == TextureSource::noise ? file : filesOf(texture).front();
        reason = error == GL_OUT_OF_MEMORY
                     ? "the driver has no memory left for the image"
                     : "the driver refused the image (GL error " + std::to_string(error) + ")";
        return false;
    }
    // A stack's slices lie one after another in its rows: a slice's size is its width and
    // height over its depth.
    texture.width = levels.images.empty() ? 0 : levels.images[0].width;
    texture.height =
        levels.images.empty() ? 0 : levels.images[0].height / std::max(1, levels.depth);
    return true;
}

void storeBlack(Texture &texture) {
    TextureLevels levels;
    const GLenum target = sourceTarget(texture.source);
    levels.faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    levels.images.assign(static_cast<std::size_t>(levels.faces), blackImage());
    storeLevels(target, texture.object, texture.unit, levels);
    if (texture.source == TextureSource::image) {
        texture.topRow = blackImage();
    }
    if (texture.rowObject != 0) {
        storeRow(texture.rowObject, texture.unit, texture.topRow);
    }
}

void setParameters(GLenum target, GLuint object, GLuint unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, object);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = target == GL_TEXTURE_CUBE_MAP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    if (target != GL_TEXTURE_1D) {
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    }
    if (target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_3D) {
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
    }
    glActiveTexture(GL_TEXTURE0);
}

void setParameters(const Texture &texture) {
    setParameters(sourceTarget(texture.source), texture.object, texture.unit);
}

// The image's top row on its unit's 1D target, made when a program first reads it.
void useTopRow(Texture &texture) {
    if (texture.rowObject != 0 || texture.topRow.pixels.empty()) {
        return;
    }
    glGenTextures(1, &texture.rowObject);
    setParameters(GL_TEXTURE_1D, texture.rowObject, texture.unit);
    storeRow(texture.rowObject, texture.unit, texture.topRow);
}

bool forPass(const Texture &texture, const std::string &pass) {
    return texture.pass.empty() || texture.pass == pass;
}

bool samePlace(const std::string &name, const Texture &texture) {
    return texture.name == name || texture.name + "[0]" == name || texture.name == name + "[0]";
}

// Whether a sampler's name (as GL lists it, "maps[1]") was given an image in pass.
bool givenImage(const std::string &name, const std::string &pass) {
    auto &held = givenTextures();
    return std::any_of(held.textures.begin(), held.textures.end(), [&](const Texture &texture) {
        return forPass(texture, pass) && samePlace(name, texture);
    });
}

// Whether a later image is given to textures[index]'s sampler in pass; an image given without
// an option gives way to any other.
bool overridden(std::size_t index, const std::string &pass) {
    auto &held = givenTextures();
    const Texture &texture = held.textures[index];
    for (std::size_t j = 0; j < held.textures.size(); ++j) {
        const Texture &other = held.textures[j];
        if (j == index || other.name != texture.name || !forPass(other, pass)) {
            continue;
        }
        if (other.implicit != texture.implicit) {
            if (texture.implicit) {
                return true;
            }
            continue;
        }
        if (other.place > texture.place || (other.place == texture.place && j > index)) {
            return true;
        }
    }
    return false;
}

// The texture a sampler reads in pass, or null.
const Texture *winningTexture(const std::string &name, const std::string &pass) {
    auto &held = givenTextures();
    for (std::size_t i = 0; i < held.textures.size(); ++i) {
        if (forPass(held.textures[i], pass) && samePlace(name, held.textures[i]) &&
            !overridden(i, pass)) {
            return &held.textures[i];
        }
    }
    return nullptr;
}

// The filter and the wrap a kind of texture has without settings: a buffer's picture linear
// and clamped, the keys nearest and clamped, a cube map clamped, the rest mipmapped and
// repeating.
GLint defaultMinFilter(const Texture &texture) {
    if (texture.keyboard) {
        return GL_NEAREST;
    }
    return texture.buffer ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
}

GLint defaultWrap(const Texture &texture) {
    return texture.buffer || texture.keyboard || texture.source == TextureSource::cube
               ? GL_CLAMP_TO_EDGE
               : GL_REPEAT;
}

// A filter or a wrap given: a sampler object on the texture's unit, which GL reads instead of
// the texture's own parameters, so that two channels reading one buffer may each have theirs.
// It stays bound, as the textures do.
void useChannelSettings(Texture &texture) {
    auto &held = givenTextures();
    const ChannelSettings &channel = texture.channel;
    if (channel.filter == ChannelFilter::unset && channel.wrap == ChannelWrap::unset) {
        return;
    }
    if (!(GLEW_VERSION_3_3 || GLEW_ARB_sampler_objects) || glGenSamplers == nullptr) {
        if (!held.samplersMissingSaid) {
            held.samplersMissingSaid = true;
            inputError(texture.origin + ": a channel's filter or wrap needs sampler objects "
                                        "(OpenGL 3.3), which the driver lacks");
        }
        return;
    }
    GLint minFilter = defaultMinFilter(texture);
    GLint magFilter = minFilter == GL_NEAREST ? GL_NEAREST : GL_LINEAR;
    switch (channel.filter) {
    case ChannelFilter::nearest:
        minFilter = magFilter = GL_NEAREST;
        break;
    case ChannelFilter::linear:
        minFilter = magFilter = GL_LINEAR;
        break;
    case ChannelFilter::mipmap:
        minFilter = GL_LINEAR_MIPMAP_LINEAR;
        magFilter = GL_LINEAR;
        break;
    case ChannelFilter::unset:
        break;
    }
    GLint wrap = defaultWrap(texture);
    switch (channel.wrap) {
    case ChannelWrap::repeat:
        wrap = GL_REPEAT;
        break;
    case ChannelWrap::clamp:
        wrap = GL_CLAMP_TO_EDGE;
        break;
    case ChannelWrap::mirror:
        wrap = GL_MIRRORED_REPEAT;
        break;
    case ChannelWrap::unset:
        break;
    }
    glGenSamplers(1, &texture.sampler);
    glSamplerParameteri(texture.sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(texture.sampler, GL_TEXTURE_MAG_FILTER, magFilter);
    glSamplerParameteri(texture.sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(texture.sampler, GL_TEXTURE_WRAP_T, wrap);
    glSamplerParameteri(texture.sampler, GL_TEXTURE_WRAP_R, wrap);
    glBindSampler(texture.unit, texture.sampler);
}

// A buffer's picture just drawn, bound on the active unit (the texture's): turned upside down
// into the texture's own copy (flip), and its mipmaps made (mipmap).
void pictureSampled(Texture &texture) {
    auto &held = givenTextures();
    if (texture.channel.flip && texture.object != 0) {
        if (texture.flipped == 0 || texture.flippedWidth != texture.width ||
            texture.flippedHeight != texture.height) {
            if (texture.flipped == 0) {
                glGenTextures(1, &texture.flipped);
                glGenFramebuffers(1, &texture.flippedFramebuffer);
            }
            glBindTexture(GL_TEXTURE_2D, texture.flipped);
            GLint format = GL_RGBA32F;
            glBindTexture(GL_TEXTURE_2D, texture.object);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
            glBindTexture(GL_TEXTURE_2D, texture.flipped);
            glTexImage2D(GL_TEXTURE_2D, 0, format, texture.width, texture.height, 0, GL_RGBA,
                         GL_FLOAT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            texture.flippedWidth = texture.width;
            texture.flippedHeight = texture.height;
        }
        if (held.pictureFramebuffer == 0) {
            glGenFramebuffers(1, &held.pictureFramebuffer);
        }
        GLint draw = 0;
        GLint read = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, held.pictureFramebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               texture.object, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, texture.flippedFramebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               texture.flipped, 0);
        glBlitFramebuffer(0, 0, texture.width, texture.height, 0, texture.height, texture.width, 0,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glBindTexture(GL_TEXTURE_2D, texture.flipped);
    }
    if (texture.channel.filter == ChannelFilter::mipmap) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

// What a texture is, as a message names it: "the image wood.png", "the noise volume".
std::string described(const Texture &texture) {
    if (texture.keyboard) {
        return "the keyboard (@keyboard)";
    }
    return textureKind(texture.source).described(texture.given);
}

// As the option would give it: "--cubemap sky=sky/{}.png", "--texture vol=@noise3d 64",
// "@buffer iChannel0=A".
std::string asOption(const Texture &texture) {
    if (texture.buffer) {
        return "@buffer " + texture.name + "=" + texture.given;
    }
    if (texture.keyboard) {
        return "--uniform " + texture.name + "=@keyboard" + channelSettingsText(texture.channel);
    }
    const std::string settings = channelSettingsText(texture.channel);
    const TextureKind &kind = textureKind(texture.source);
    const bool asValue = kind.valueOnly || !settings.empty();
    const std::string value = asValue ? "@" + std::string(kind.word) + settings +
                                            (texture.given.empty() ? "" : " " + texture.given)
                                      : texture.given;
    return std::string(kind.option) + " " + texture.name + "=" + value;
}

// The sampler types that take the texture, as a message lists them.
const char *wantedTypes(const Texture &texture) {
    return texture.keyboard ? "sampler2D" : textureKind(texture.source).wantedTypes;
}

bool takes(const Texture &texture, GLenum type) {
    if (texture.keyboard) {
        return type == GL_SAMPLER_2D;
    }
    const auto &taken = textureKind(texture.source).takes;
    return type != 0 && std::find(std::begin(taken), std::end(taken), type) != std::end(taken);
}

// What a sampler type reads: its texture's target, and the texel black is stored as.
enum class Texels { floats, ints, uints, depth };
struct SamplerKind {
    GLenum type;
    GLenum target;
    Texels texels;
};

const SamplerKind samplerKinds[] = {
    {GL_SAMPLER_1D, GL_TEXTURE_1D, Texels::floats},
    {GL_SAMPLER_2D, GL_TEXTURE_2D, Texels::floats},
    {GL_SAMPLER_3D, GL_TEXTURE_3D, Texels::floats},
    {GL_SAMPLER_CUBE, GL_TEXTURE_CUBE_MAP, Texels::floats},
    {GL_SAMPLER_1D_ARRAY, GL_TEXTURE_1D_ARRAY, Texels::floats},
    {GL_SAMPLER_2D_ARRAY, GL_TEXTURE_2D_ARRAY, Texels::floats},
    {GL_SAMPLER_CUBE_MAP_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, Texels::floats},
    {GL_SAMPLER_2D_RECT, GL_TEXTURE_RECTANGLE, Texels::floats},
    {GL_SAMPLER_BUFFER, GL_TEXTURE_BUFFER, Texels::floats},
    {GL_SAMPLER_2D_MULTISAMPLE, GL_TEXTURE_2D_MULTISAMPLE, Texels::floats},
    {GL_SAMPLER_2D_MULTISAMPLE_ARRAY, GL_TEXTURE_2D_MULTISAMPLE_ARRAY, Texels::floats},
    {GL_SAMPLER_1D_SHADOW, GL_TEXTURE_1D, Texels::depth},
    {GL_SAMPLER_2D_SHADOW, GL_TEXTURE_2D, Texels::depth},
    {GL_SAMPLER_CUBE_SHADOW, GL_TEXTURE_CUBE_MAP, Texels::depth},
    {GL_SAMPLER_1D_ARRAY_SHADOW, GL_TEXTURE_1D_ARRAY, Texels::depth},
    {GL_SAMPLER_2D_ARRAY_SHADOW, GL_TEXTURE_2D_ARRAY, Texels::depth},
    {GL_SAMPLER_CUBE_MAP_ARRAY_SHADOW, GL_TEXTURE_CUBE_MAP_ARRAY, Texels::depth},
    {GL_SAMPLER_2D_RECT_SHADOW, GL_TEXTURE_RECTANGLE, Texels::depth},
    {GL_INT_SAMPLER_1D, GL_TEXTURE_1D, Texels::ints},
    {GL_INT_SAMPLER_2D, GL_TEXTURE_2D, Texels::ints},
    {GL_INT_SAMPLER_3D, GL_TEXTURE_3D, Texels::ints},
    {GL_INT_SAMPLER_CUBE, GL_TEXTURE_CUBE_MAP, Texels::ints},
    {GL_INT_SAMPLER_1D_ARRAY, GL_TEXTURE_1D_ARRAY, Texels::ints},
    {GL_INT_SAMPLER_2D_ARRAY, GL_TEXTURE_2D_ARRAY, Texels::ints},
    {GL_INT_SAMPLER_CUBE_MAP_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, Texels::ints},
    {GL_INT_SAMPLER_2D_RECT, GL_TEXTURE_RECTANGLE, Texels::ints},
    {GL_INT_SAMPLER_BUFFER, GL_TEXTURE_BUFFER, Texels::ints},
    {GL_INT_SAMPLER_2D_MULTISAMPLE, GL_TEXTURE_2D_MULTISAMPLE, Texels::ints},
    {GL_INT_SAMPLER_2D_MULTISAMPLE_ARRAY, GL_TEXTURE_2D_MULTISAMPLE_ARRAY, Texels::ints},
    {GL_UNSIGNED_INT_SAMPLER_1D, GL_TEXTURE_1D, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_2D, GL_TEXTURE_2D, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_3D, GL_TEXTURE_3D, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_CUBE, GL_TEXTURE_CUBE_MAP, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_1D_ARRAY, GL_TEXTURE_1D_ARRAY, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_2D_ARRAY, GL_TEXTURE_2D_ARRAY, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_CUBE_MAP_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_2D_RECT, GL_TEXTURE_RECTANGLE, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_BUFFER, GL_TEXTURE_BUFFER, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, GL_TEXTURE_2D_MULTISAMPLE, Texels::uints},
    {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE_ARRAY, GL_TEXTURE_2D_MULTISAMPLE_ARRAY, Texels::uints},
};

const SamplerKind *samplerKind(GLenum type) {
    for (const SamplerKind &kind : samplerKinds) {
        if (kind.type == type) {
            return &kind;
        }
    }
    return nullptr;
}

// One black texel of the kind's target, stored in the texture bound to it. Integer and depth
// textures sample only unfiltered; a shadow sampler's comparison always fails, so it reads 0.
void storeBlackTexel(const SamplerKind &kind, BlackUnit &black) {
    // Six texels: a cube-map array's one cube has six layers.
    static const GLubyte floats[24] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,
                                       0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    static const GLint ints[24] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1,
                                   0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    static const GLfloat depth[6] = {0, 0, 0, 0, 0, 0};
    GLint internalFormat = GL_RGBA8;
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    const void *texel = floats;
    switch (kind.texels) {
    case Texels::floats:
        break;
    case Texels::ints:
        internalFormat = GL_RGBA32I;
        format = GL_RGBA_INTEGER;
        type = GL_INT;
        texel = ints;
        break;
    case Texels::uints:
        internalFormat = GL_RGBA32UI;
        format = GL_RGBA_INTEGER;
        type = GL_UNSIGNED_INT;
        texel = ints;
        break;
    case Texels::depth:
        internalFormat = GL_DEPTH_COMPONENT32F;
        format = GL_DEPTH_COMPONENT;
        type = GL_FLOAT;
        texel = depth;
        break;
    }
    const GLenum target = kind.target;
    switch (target) {
    case GL_TEXTURE_BUFFER: {
        glGenBuffers(1, &black.buffer);
        glBindBuffer(GL_TEXTURE_BUFFER, black.buffer);
        const bool wide = kind.texels != Texels::floats;
        glBufferData(GL_TEXTURE_BUFFER, wide ? 16 : 4, texel, GL_STATIC_DRAW);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
        glTexBuffer(GL_TEXTURE_BUFFER, static_cast<GLenum>(internalFormat), black.buffer);
        return;
    }
    case GL_TEXTURE_2D_MULTISAMPLE:
    case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
        // A multisample texture takes no pixels: it is cleared where GL can (4.4).
        if (target == GL_TEXTURE_2D_MULTISAMPLE) {
            glTexImage2DMultisample(target, 1, internalFormat, 1, 1, GL_TRUE);
        } else {
            glTexImage3DMultisample(target, 1, internalFormat, 1, 1, 1, GL_TRUE);
        }
        if (glClearTexImage != nullptr) {
            glClearTexImage(black.object, 0, format, type, texel);
        }
        return;
    case GL_TEXTURE_1D:
        glTexImage1D(target, 0, internalFormat, 1, 0, format, type, texel);
        break;
    case GL_TEXTURE_3D:
    case GL_TEXTURE_2D_ARRAY:
        glTexImage3D(target, 0, internalFormat, 1, 1, 1, 0, format, type, texel);
        break;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
        // One cube: six layers.
        glTexImage3D(target, 0, internalFormat, 1, 1, 6, 0, format, type, texel);
        break;
    case GL_TEXTURE_CUBE_MAP:
        for (GLenum face = 0; face < 6; ++face) {
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internalFormat, 1, 1, 0, format,
                         type, texel);
        }
        break;
    default: // 2D, 1D arrays and rectangles
        glTexImage2D(target, 0, internalFormat, 1, 1, 0, format, type, texel);
        break;
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (kind.texels == Texels::depth) {
        glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_NEVER);
    }
}

// The unit of black for a kind of sampler, made the first time one is asked for, after the
// images' units; -1 when the driver has no unit left (said once).
GLint blackUnitFor(const SamplerKind &kind) {
    auto &held = givenTextures();
    for (const BlackUnit &black : held.blackUnits) {
        if (black.samplerType == kind.type) {
            return static_cast<GLint>(black.unit);
        }
    }
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    const GLuint unit = static_cast<GLuint>(held.textures.size() + held.blackUnits.size());
    if (static_cast<GLint>(unit) >= units) {
        if (std::find(held.unitsMissing.begin(), held.unitsMissing.end(), kind.type) ==
            held.unitsMissing.end()) {
            held.unitsMissing.push_back(kind.type);
            inputWarning("no texture unit is left for the " + uniformTypeName(kind.type) +
                         " samplers given no image (the driver has " + std::to_string(units) +
                         "): they read unit 0");
        }
        return -1;
    }
    BlackUnit black;
    black.samplerType = kind.type;
    black.unit = unit;
    glGenTextures(1, &black.object);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(kind.target, black.object);
    storeBlackTexel(kind, black);
    glActiveTexture(GL_TEXTURE0);
    held.blackUnits.push_back(black);
    return static_cast<GLint>(unit);
}

// After every link: each sampler given an image reads its unit (a sampler1D given an image
// reads its top row on the same unit's 1D target); every other sampler, of any kind, reads a
// black unit of its own kind, not unit 0, which holds the first image given (and two kinds of
// sampler on one unit would make every draw fail).
void pointSamplers(GLuint program) {
    auto &held = givenTextures();
    const std::vector<ActiveUniform> uniforms = activeUniforms(program);
    const std::string pass = programPass(program);
    held.buffersRead.erase(std::remove_if(held.buffersRead.begin(), held.buffersRead.end(),
                                          [&](const auto &read) { return read.first == program; }),
                           held.buffersRead.end());
    held.keyboardReaders.erase(
        std::remove(held.keyboardReaders.begin(), held.keyboardReaders.end(), program),
        held.keyboardReaders.end());
    for (std::size_t i = 0; i < held.textures.size(); ++i) {
        const Texture &texture = held.textures[i];
        // One beyond the driver's units has none: said once, at set-up. One given again later
        // for the same sampler gives way to that one; one for another pass is not this one's.
        if (!texture.hasUnit || !forPass(texture, pass) || overridden(i, pass)) {
            continue;
        }
        const ActiveUniform *uniform = nullptr;
        int element = 0;
        if (findUniform(uniforms, texture.name, uniform, element) != UniformLookup::found) {
            // Unscoped, it is for every pass that has the sampler.
            if (!texture.implicit && (texture.pass == pass || onePass())) {
                inputWarning(texture.origin + ": the program has no active uniform '" +
                             texture.name + "' (" + asOption(texture) + " is not used)");
            }
            continue;
        }
        if (!takes(texture, uniform->type)) {
            if (!texture.implicit) {
                inputError(texture.origin + ": uniform '" + texture.name + "' is declared " +
                           uniformTypeName(uniform->type) + ", not " + wantedTypes(texture) +
                           ", and cannot take " + described(texture));
            }
            continue;
        }
        const GLint location = uniformLocation(program, *uniform, element);
        if (uniform->type == GL_FLOAT_VEC3 || uniform->type == GL_FLOAT_VEC4 ||
            uniform->type == GL_FLOAT) {
            std::string problem;
            const int components = uniform->type == GL_FLOAT_VEC3   ? 3
                                   : uniform->type == GL_FLOAT_VEC4 ? 4
                                                                    : 1;
            if (!setMaterialColour(texture.material, program, location, components, problem)) {
                inputError(texture.origin + ": uniform '" + texture.name + "' is declared " +
                           uniformTypeName(uniform->type) + ": " + problem);
            }
            continue;
        }
        if (uniform->type == GL_SAMPLER_1D) {
            useTopRow(held.textures[i]);
        }
        glUniform1i(location, static_cast<GLint>(texture.unit));
        if (texture.buffer) {
            held.buffersRead.emplace_back(program, texture.given);
        }
        if (texture.keyboard) {
            held.keyboardReaders.push_back(program);
        }
    }
    for (const ActiveUniform &uniform : uniforms) {
        const SamplerKind *kind = samplerKind(uniform.type);
        if (kind == nullptr) {
            continue;
        }
        GLint unit = -1;
        for (GLint element = 0; element < uniform.size; ++element) {
            const std::string name =
                uniform.array ? uniform.name + "[" + std::to_string(element) + "]" : uniform.name;
            if (givenImage(name, pass)) {
                continue;
            }
            if (unit < 0) {
                unit = blackUnitFor(*kind);
            }
            if (unit >= 0) {
                glUniform1i(uniformLocation(program, uniform, element), unit);
            }
        }
    }
}

InputReload reloadOnChange(std::size_t index) {
    auto &held = givenTextures();
    if (held.textures[index].source == TextureSource::material) {
        return reloadMaterialSlot(held.textures[index].material);
    }
    std::string file;
    std::string reason;
    if (!reloadTexture(held.textures[index], file, reason)) {
        return {"cannot load it, the last good image stays",
                {"shader-viewer: " + file + ": " + reason}};
    }
    return {"ok", {}};
}

// The @texture, @cubemap, @noise3d and @material lines as they stand in the options and the
// uniforms files: a file's by the file alone, not its line, so that a line added above one
// does not count as a change of it.
std::string imageSettingsNow() {
    std::string text;
    for (const char *word : {"texture", "cubemap", "noise3d", "material", "buffer", "keyboard"}) {
        for (const UniformSetting &setting : settingsWithSource(word)) {
            const bool fromFile = setting.origin.compare(0, 2, "--") != 0;
            const std::string where =
                fromFile ? setting.origin.substr(0, setting.origin.rfind(':')) : setting.origin;
            text += where + " " + setting.name + " " + word + channelSettingsText(setting.channel) +
                    " " + setting.argument + "\n";
        }
    }
    return text;
}

// A uniforms file read again under --watch: numbers apply at once, but images keep the units
// and the watches they were given at start-up.
void warnOfChangedImageLines(std::vector<std::string> &lines) {
    auto &held = givenTextures();
    if (imageSettingsNow() != held.imageSettingsAtStart) {
        lines.push_back("shader-viewer: warning: @texture, @cubemap, @noise3d and @material "
                        "lines are read at start-up: the images stay as they were until the "
                        "viewer is started again");
        held.imageSettingsAtStart = imageSettingsNow();
    }
}

Texture &add(TextureSource source, const std::string &name, const std::string &given,
             const std::string &origin, std::size_t place, const std::string &pass,
             const ChannelSettings &channel = ChannelSettings()) {
    Texture texture;
    texture.channel = channel;
    if (source == TextureSource::material && channel.flip) {
        inputError(origin + ": @material" + channelSettingsText(channel) +
                   ": the model's own textures cannot be turned upside down (flip): they are "
                   "read as the model maps them");
        texture.channel.flip = false;
    }
    texture.place = place;
    texture.source = source;
    texture.name = name;
    texture.given = given;
    texture.origin = origin;
    texture.pass = pass;
    if (source == TextureSource::material) {
        MaterialKind kind = MaterialKind::diffuse;
        materialKindNamed(given, kind);
        texture.material = addMaterialSlot(kind, name, origin);
    }
    auto &held = givenTextures();
    held.textures.push_back(texture);
    return held.textures.back();
}

// A --texture FILE or @texture FILE: a stack when it holds {}.
TextureSource imageSource(const std::string &file) {
    return file.find("{}") != std::string::npos ? TextureSource::stack : TextureSource::image;
}

} // namespace

void addTexture(const std::string &name, const std::string &file, const std::string &origin,
                std::size_t place, const std::string &pass, const ChannelSettings &channel) {
    add(imageSource(file), name, file, origin, place, pass, channel);
}

void addCubeMap(const std::string &name, const std::string &pattern, const std::string &origin,
                std::size_t place, const std::string &pass, const ChannelSettings &channel) {
    add(TextureSource::cube, name, pattern, origin, place, pass, channel);
}

void addTextureValue(const std::string &name, const std::string &word, const std::string &argument,
                     const std::string &origin, std::size_t place, const std::string &pass,
                     const ChannelSettings &channel) {
    const TextureKind *kind = textureKindOfWord(word);
    const TextureSource source = kind == nullptr || kind->source == TextureSource::image
                                     ? imageSource(argument)
                                     : kind->source;
    add(source, name, argument, origin, place, pass, channel);
}

namespace {

bool nothingAfterKeyboard(const std::string &argument, std::string &problem) {
    if (!argument.empty()) {
        problem = "@keyboard takes nothing after it, given '" + argument + "'";
        return false;
    }
    return true;
}

// A file's name given in the uniforms file at uniforms: a relative one is the file's neighbour.
// So is each of a cube map's six files apart by commas, unless the whole value names a file
// there.
std::string besideUniformsFile(const std::string &given, const std::string &uniforms, bool cube) {
    const std::filesystem::path folder = filePath(uniforms).parent_path();
    const auto beside = [&](const std::string &name) {
        return name.empty() || filePath(name).is_absolute() ? name
                                                            : (folder / filePath(name)).u8string();
    };
    std::string whole = beside(given);
    std::error_code error;
    if (!cube || given.find(',') == std::string::npos || given.find("{}") != std::string::npos ||
        std::filesystem::is_regular_file(filePath(whole), error)) {
        return whole;
    }
    std::string listed;
    for (std::size_t start = 0;;) {
        const std::size_t comma = given.find(',', start);
        listed += beside(given.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) {
            return listed;
        }
        listed += ',';
        start = comma + 1;
    }
}

} // namespace

void registerTextureSources() {
    // A word's later rows (a stack's) are its first's: the word is registered once.
    for (int k = 0; k < static_cast<int>(TextureSource::count); ++k) {
        const TextureKind &kind = textureKind(static_cast<TextureSource>(k));
        registerValueSource(kind.word, kind.needs, kind.check);
    }
    registerValueSource("keyboard", nullptr, nothingAfterKeyboard);
}

bool validTextureValue(const std::string &word, const std::string &argument, std::string &problem) {
    if (word == "noise3d") {
        return validNoiseSize(argument, problem);
    }
    if (word == "material") {
        if (argument.empty()) {
            problem = "@material needs a kind after it (" + std::string(materialKindList()) + ")";
            return false;
        }
        return validMaterialKind(argument, problem);
    }
    problem =
        "'@" + word + "' gives no texture here (@texture FILE, @noise3d [SIZE] or @material KIND)";
    return false;
}

bool validSamplerName(const std::string &name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.' || c == '[' || c == ']';
    });
}

void addTextureSettings() {
    auto &held = givenTextures();
    for (int k = 0; k < static_cast<int>(TextureSource::count); ++k) {
        const TextureKind &kind = textureKind(static_cast<TextureSource>(k));
        // A word's later rows are reached from its first (a stack from an image).
        if (textureKindOfWord(kind.word) != &kind) {
            continue;
        }
        std::vector<std::size_t> entries;
        const std::vector<UniformSetting> settings = settingsWithSource(kind.word, &entries);
        for (std::size_t i = 0; i < settings.size(); ++i) {
            const UniformSetting &setting = settings[i];
            std::string given = setting.argument;
            // In a uniforms file (origin FILE:LINE) a relative name is the file's neighbour,
            // so the file works from any folder; on the command line it is the user's own.
            const bool fromFile = setting.origin.compare(0, 2, "--") != 0;
            if (kind.namesFiles && fromFile && !given.empty()) {
                const std::string uniforms = setting.origin.substr(0, setting.origin.rfind(':'));
                given = besideUniformsFile(given, uniforms, kind.source == TextureSource::cube);
            }
            // The arguments' syntax was checked as the lines were read.
            if (kind.source == TextureSource::material && !modelGivenForMaterials()) {
                inputError(setting.origin + ": @material takes the model's own textures, and no "
                                            "model is given (--mesh FILE)");
            } else {
                addTextureValue(setting.name, kind.word, given, setting.origin, 2 * entries[i] + 1,
                                setting.pass, setting.channel);
            }
        }
    }
    // A buffer's picture: its texture is the buffer's, bound by its passes.
    std::vector<std::size_t> entries;
    const std::vector<UniformSetting> buffers = settingsWithSource("buffer", &entries);
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const UniformSetting &setting = buffers[i];
        Texture &texture = add(TextureSource::image, setting.name, setting.argument, setting.origin,
                               2 * entries[i] + 1, setting.pass);
        texture.buffer = true;
        texture.implicit = !setting.fedNote.empty();
        texture.channel = setting.channel;
    }
    const std::vector<UniformSetting> keys = settingsWithSource("keyboard", &entries);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Texture &texture = add(TextureSource::image, keys[i].name, "", keys[i].origin,
                               2 * entries[i] + 1, keys[i].pass);
        texture.keyboard = true;
        texture.channel = keys[i].channel;
        texture.width = 256;
        texture.height = 3;
    }
    held.imageSettingsAtStart = imageSettingsNow();
}

bool texturesGiven() {
    auto &held = givenTextures();
    return !held.textures.empty();
}

bool samplerGivenImage(const std::string &name, const std::string &pass) {
    return givenImage(name, pass);
}

bool samplerImageSize(const std::string &name, const std::string &pass, int &width, int &height) {
    const Texture *texture = winningTexture(name, pass);
    width = texture != nullptr ? texture->width : 0;
    height = texture != nullptr ? texture->height : 0;
    return texture != nullptr;
}

bool samplerIsCube(const std::string &name, const std::string &pass) {
    const Texture *texture = winningTexture(name, pass);
    return texture != nullptr && texture->source == TextureSource::cube;
}

bool samplerFedWithoutOption(const std::string &name, const std::string &pass) {
    const Texture *texture = winningTexture(name, pass);
    return texture != nullptr && texture->implicit;
}

void bindBufferTexture(const std::string &buffer, unsigned object, int width, int height) {
    auto &held = givenTextures();
    for (Texture &texture : held.textures) {
        if (!texture.buffer || texture.given != buffer || !texture.hasUnit) {
            continue;
        }
        texture.object = object;
        texture.width = width;
        texture.height = height;
        glActiveTexture(GL_TEXTURE0 + texture.unit);
        glBindTexture(GL_TEXTURE_2D, object);
        if (texture.channel.flip || texture.channel.filter == ChannelFilter::mipmap) {
            pictureSampled(texture);
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

void bufferRedrawn(const std::string &buffer) {
    auto &held = givenTextures();
    for (Texture &texture : held.textures) {
        if (texture.buffer && texture.given == buffer && texture.hasUnit &&
            (texture.channel.flip || texture.channel.filter == ChannelFilter::mipmap)) {
            glActiveTexture(GL_TEXTURE0 + texture.unit);
            pictureSampled(texture);
            glActiveTexture(GL_TEXTURE0);
        }
    }
}

bool keyboardReadNow() {
    const auto reads = [](GLuint program) {
        auto &held = givenTextures();
        return program != 0 && std::find(held.keyboardReaders.begin(), held.keyboardReaders.end(),
                                         program) != held.keyboardReaders.end();
    };
    if (reads(scene().shaderProgram)) {
        return true;
    }
    const std::vector<GLuint> passes = passPrograms();
    return std::any_of(passes.begin(), passes.end(), reads);
}

void followKeyboardIfGiven() {
    auto &held = givenTextures();
    if (std::any_of(held.textures.begin(), held.textures.end(),
                    [](const Texture &texture) { return texture.keyboard; })) {
        followKeyboard(keyboardReadNow);
    }
}

void warnOfImagesNoPassTakes() {
    auto &held = givenTextures();
    if (onePass()) {
        return;
    }
    std::vector<std::vector<ActiveUniform>> uniforms;
    for (const GLuint program : passPrograms()) {
        uniforms.push_back(activeUniforms(program));
    }
    for (const Texture &texture : held.textures) {
        if (!texture.pass.empty() || texture.implicit || !texture.hasUnit) {
            continue;
        }
        const bool taken = std::any_of(uniforms.begin(), uniforms.end(), [&](const auto &list) {
            const ActiveUniform *uniform = nullptr;
            int element = 0;
            return findUniform(list, texture.name, uniform, element) == UniformLookup::found;
        });
        if (!taken) {
            inputWarning(texture.origin + ": no pass's program has an active uniform '" +
                         texture.name + "' (" + asOption(texture) + " is not used)");
        }
    }
}

bool programReadsBuffer(unsigned program, const std::string &buffer) {
    auto &held = givenTextures();
    return std::any_of(held.buffersRead.begin(), held.buffersRead.end(), [&](const auto &read) {
        return read.first == program && read.second == buffer;
    });
}

bool samplerTakesImages(unsigned type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_1D ||
           type == GL_SAMPLER_3D;
}

void setUpTextures() {
    auto &held = givenTextures();
    if (held.textures.empty()) {
        return;
    }
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    for (std::size_t i = 0; i < held.textures.size(); ++i) {
        Texture &texture = held.textures[i];
        texture.unit = static_cast<GLuint>(i);
        if (static_cast<GLint>(i) >= units) {
            inputError(texture.origin + ": no texture unit is left for '" + texture.name +
                       "': the driver has " + std::to_string(units));
            continue;
        }
        texture.hasUnit = true;
        useChannelSettings(texture);
        if (texture.buffer) {
            continue;
        }
        if (texture.keyboard) {
            texture.object = makeKeyboardTexture(texture.unit, texture.channel.flip);
            continue;
        }
        if (texture.source == TextureSource::material) {
            texture.object = loadMaterialSlot(texture.material, texture.unit);
        } else {
            glGenTextures(1, &texture.object);
            setParameters(texture);
            std::string file;
            std::string reason;
            if (!reloadTexture(texture, file, reason)) {
                inputError(file.append(": ").append(reason));
                storeBlack(texture);
            }
        }
    }
    pointEverySampler();
}

std::vector<WatchedInputFile> watchedTextureFiles() {
    auto &held = givenTextures();
    std::vector<WatchedInputFile> files;
    for (std::size_t i = 0; i < held.textures.size(); ++i) {
        const Texture &texture = held.textures[i];
        // A buffer's picture and the keys are no files; an image given no unit was never loaded.
        if (!texture.hasUnit || texture.buffer || texture.keyboard) {
            continue;
        }
        for (const std::string &path : filesOf(texture)) {
            files.push_back({path, [i] { return reloadOnChange(i); }});
        }
    }
    return files;
}

void pointEverySampler() {
    auto &held = givenTextures();
    if (!held.stepAdded) {
        addUniformsReloadStep(warnOfChangedImageLines);
        addAfterLinkStep(pointSamplers);
        held.stepAdded = true;
    }
}

unsigned textureObject(std::size_t i) {
    auto &held = givenTextures();
    return i < held.textures.size() ? held.textures[i].object : 0;
}

void releaseTextures() {
    auto &held = givenTextures();
    for (Texture &texture : held.textures) {
        if (texture.object != 0 && !texture.buffer && texture.source != TextureSource::material) {
            glDeleteTextures(1, &texture.object);
        }
        if (texture.rowObject != 0) {
            glDeleteTextures(1, &texture.rowObject);
        }
        if (texture.sampler != 0) {
            glBindSampler(texture.unit, 0);
            glDeleteSamplers(1, &texture.sampler);
        }
        if (texture.flipped != 0) {
            glDeleteFramebuffers(1, &texture.flippedFramebuffer);
            glDeleteTextures(1, &texture.flipped);
        }
    }
    if (held.pictureFramebuffer != 0) {
        glDeleteFramebuffers(1, &held.pictureFramebuffer);
    }
    for (const BlackUnit &black : held.blackUnits) {
        glDeleteTextures(1, &black.object);
        if (black.buffer != 0) {
            glDeleteBuffers(1, &black.buffer);
        }
    }
    held = GivenTextures{};
}
