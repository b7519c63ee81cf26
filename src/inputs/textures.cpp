// The textures and cube maps given with --texture and --cubemap: loading their images into GL,
// one texture unit each, the samplers pointed at their units after every link, and reloading
// under --watch.
//
// Each texture is bound to its unit once, at set-up, and stays bound: nothing else in the
// viewer binds textures (frames to files draw into renderbuffers), so no frame pays for it.
#include "inputs/textures.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "inputs/image_file.h"
#include "inputs/input_report.h"
#include "inputs/uniform_inputs.h"
#include "inputs/uniform_values.h"
#include "base/file_watch.h"
#include "base/utf8_path.h"
#include "viewer/program_builder.h"

namespace {

struct Texture {
    bool cube = false;
    std::string name;
    // The file, or the cube map's pattern, as given; a buffer's name for @buffer.
    std::string given;
    std::string origin;
    GLuint object = 0;
    GLuint unit = 0;
    // Whether the driver had a unit for it.
    bool hasUnit = false;
    std::size_t place = 0;
    // The pass it is given in (PASS:NAME); empty for every pass.
    std::string pass;
    // A buffer's picture (@buffer NAME), whose texture the buffer's passes bind here.
    bool buffer = false;
    // Given without an option (backbuffer in fragment-only mode): any other image wins, and a
    // program without the sampler is said nothing about.
    bool implicit = false;
    // The image's size in pixels (a cube map's face), 0 until loaded.
    int width = 0;
    int height = 0;
};

std::vector<Texture> textures;
bool stepAdded = false;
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
std::vector<BlackUnit> blackUnits;
// Sampler types the driver has no unit left for, said once each.
std::vector<GLenum> unitsMissing;
// The image lines of the uniforms files when the textures were set up.
std::string imageSettingsAtStart;

const char *const shortFaces[6] = {"px", "nx", "py", "ny", "pz", "nz"};
const char *const longFaces[6] = {"posx", "negx", "posy", "negy", "posz", "negz"};

bool isFile(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        std::fclose(file);
    }
    return file != nullptr;
}

std::string withFace(const std::string &pattern, const char *face) {
    std::string path = pattern;
    path.replace(path.find("{}"), 2, face);
    return path;
}

// The six files of a cube map, in GL's face order (+x, -x, +y, -y, +z, -z).
std::vector<std::string> faceFiles(const std::string &pattern) {
    std::vector<std::string> files;
    for (int face = 0; face < 6; ++face) {
        const std::string shortName = withFace(pattern, shortFaces[face]);
        const std::string longName = withFace(pattern, longFaces[face]);
        files.push_back(!isFile(shortName) && isFile(longName) ? longName : shortName);
    }
    return files;
}

std::vector<std::string> filesOf(const Texture &texture) {
    return texture.cube ? faceFiles(texture.given) : std::vector<std::string>{texture.given};
}

ImageLimits limitsFor(bool cube) {
    GLint driverSide = 0;
    glGetIntegerv(cube ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &driverSide);
    ImageLimits limits;
    if (driverSide > 0 && driverSide < limits.maxSide) {
        limits.maxSide = driverSide;
        limits.sideLimitName =
            cube ? "the driver's limit for cube maps" : "the driver's limit for textures";
    }
    return limits;
}

void formatOf(const DecodedImage &image, GLint &internalFormat, GLenum &format) {
    const bool wide = image.bits == 16;
    switch (image.channels) {
    case 1:
        internalFormat = wide ? GL_LUMINANCE16 : GL_LUMINANCE8;
        format = GL_LUMINANCE;
        break;
    case 2:
        internalFormat = wide ? GL_LUMINANCE16_ALPHA16 : GL_LUMINANCE8_ALPHA8;
        format = GL_LUMINANCE_ALPHA;
        break;
    case 3:
        internalFormat = wide ? GL_RGB16 : GL_RGB8;
        format = GL_RGB;
        break;
    default:
        internalFormat = wide ? GL_RGBA16 : GL_RGBA8;
        format = GL_RGBA;
        break;
    }
}

// internalFormat 0: the image's own.
void uploadImage(GLenum target, const DecodedImage &image, GLint internalFormat) {
    GLint ownFormat = GL_RGBA8;
    GLenum format = GL_RGBA;
    formatOf(image, ownFormat, format);
    // Rows are packed; GL's default expects each to start on four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, 0, internalFormat != 0 ? internalFormat : ownFormat, image.width,
                 image.height, 0, format, image.bits == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// A cube map is complete only when its six faces share one format: the one that holds every
// face's channels and depth (a grey face among colour ones is stored as colour).
GLint commonFormat(const std::vector<DecodedImage> &faces) {
    DecodedImage widest;
    bool colour = false;
    bool alpha = false;
    for (const DecodedImage &face : faces) {
        colour = colour || face.channels >= 3;
        alpha = alpha || face.channels == 2 || face.channels == 4;
        widest.bits = std::max(widest.bits, face.bits);
    }
    widest.channels = colour ? (alpha ? 4 : 3) : (alpha ? 2 : 1);
    GLint internalFormat = GL_RGBA8;
    GLenum format = GL_RGBA;
    formatOf(widest, internalFormat, format);
    return internalFormat;
}

DecodedImage blackImage() {
    DecodedImage image;
    image.width = image.height = 1;
    image.channels = 4;
    image.pixels = {0, 0, 0, 255};
    return image;
}

bool hasGenerateMipmap() {
    return glGenerateMipmap != nullptr && (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object);
}

// Puts images (one, or six faces) into the texture bound on its unit, with its mipmaps.
void storeImages(const Texture &texture, const std::vector<DecodedImage> &images) {
    const GLenum target = texture.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + texture.unit);
    glBindTexture(target, texture.object);
    const bool generate = hasGenerateMipmap();
    if (!generate) {
        // GL 1.4's way: the levels follow every upload of level 0.
        glTexParameteri(target, GL_GENERATE_MIPMAP, GL_TRUE);
    }
    const GLint internalFormat = texture.cube ? commonFormat(images) : 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        uploadImage(texture.cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(i)
                                 : GL_TEXTURE_2D,
                    images[i], internalFormat);
    }
    if (generate) {
        glGenerateMipmap(target);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Loads a texture's file or files; says on failure which file and why.
bool loadImages(const Texture &texture, std::vector<DecodedImage> &images, std::string &file,
                std::string &reason) {
    const ImageLimits limits = limitsFor(texture.cube);
    const std::vector<std::string> files = filesOf(texture);
    images.assign(files.size(), DecodedImage());
    for (std::size_t i = 0; i < files.size(); ++i) {
        file = files[i];
        // A 2D texture's rows go bottom first, so the image's top row is at t = 1. A cube
        // map's faces go top row first: GL's cube-map face layout puts t = 0 at the top of
        // each side face, as the images of a sky set are drawn.
        if (!loadImageFile(files[i], !texture.cube, limits, images[i], reason)) {
            return false;
        }
    }
    if (texture.cube) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            const DecodedImage &face = images[i];
            if (face.width != face.height || face.width != images[0].width) {
                file = files[i];
                reason = "a cube map's faces must be square and all of one size: this one is " +
                         std::to_string(face.width) + " x " + std::to_string(face.height) + ", " +
                         files[0] + " is " + std::to_string(images[0].width) + " x " +
                         std::to_string(images[0].height);
                return false;
            }
        }
    }
    return true;
}

// Loads and stores a texture's images; false (after saying why) when they cannot be loaded,
// the texture then left as it was.
bool reloadTexture(Texture &texture, std::string &file, std::string &reason) {
    std::vector<DecodedImage> images;
    if (!loadImages(texture, images, file, reason)) {
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    storeImages(texture, images);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        file = filesOf(texture)[0];
        reason = error == GL_OUT_OF_MEMORY
                     ? "the driver has no memory left for the image"
                     : "the driver refused the image (GL error " + std::to_string(error) + ")";
        return false;
    }
    texture.width = images[0].width;
    texture.height = images[0].height;
    return true;
}

void storeBlack(const Texture &texture) {
    const std::vector<DecodedImage> images(texture.cube ? 6 : 1, blackImage());
    storeImages(texture, images);
}

void setParameters(const Texture &texture) {
    const GLenum target = texture.cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glActiveTexture(GL_TEXTURE0 + texture.unit);
    glBindTexture(target, texture.object);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = texture.cube ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (texture.cube) {
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
    }
    glActiveTexture(GL_TEXTURE0);
}

bool forPass(const Texture &texture, const std::string &pass) {
    return texture.pass.empty() || texture.pass == pass;
}

bool samePlace(const std::string &name, const Texture &texture) {
    return texture.name == name || texture.name + "[0]" == name || texture.name == name + "[0]";
}

// Whether a sampler's name (as GL lists it, "maps[1]") was given an image in pass.
bool givenImage(const std::string &name, const std::string &pass) {
    return std::any_of(textures.begin(), textures.end(), [&](const Texture &texture) {
        return forPass(texture, pass) && samePlace(name, texture);
    });
}

// Whether a later image is given to textures[index]'s sampler in pass; an image given without
// an option gives way to any other.
bool overridden(std::size_t index, const std::string &pass) {
    const Texture &texture = textures[index];
    for (std::size_t j = 0; j < textures.size(); ++j) {
        const Texture &other = textures[j];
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
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (forPass(textures[i], pass) && samePlace(name, textures[i]) && !overridden(i, pass)) {
            return &textures[i];
        }
    }
    return nullptr;
}

// The buffers each program reads, as its samplers were pointed after its link.
std::vector<std::pair<GLuint, std::string>> buffersRead;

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
    for (const BlackUnit &black : blackUnits) {
        if (black.samplerType == kind.type) {
            return static_cast<GLint>(black.unit);
        }
    }
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    const GLuint unit = static_cast<GLuint>(textures.size() + blackUnits.size());
    if (static_cast<GLint>(unit) >= units) {
        if (std::find(unitsMissing.begin(), unitsMissing.end(), kind.type) == unitsMissing.end()) {
            unitsMissing.push_back(kind.type);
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
    blackUnits.push_back(black);
    return static_cast<GLint>(unit);
}

// After every link: each sampler given an image reads its unit; every other sampler, of any
// kind, reads a black unit of its own kind, not unit 0, which holds the first image given (and
// two kinds of sampler on one unit would make every draw fail).
void pointSamplers(GLuint program) {
    const std::vector<ActiveUniform> uniforms = activeUniforms(program);
    const std::string pass = programPass(program);
    buffersRead.erase(std::remove_if(buffersRead.begin(), buffersRead.end(),
                                     [&](const auto &read) { return read.first == program; }),
                      buffersRead.end());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        const Texture &texture = textures[i];
        // One beyond the driver's units has none: said once, at set-up. One given again later
        // for the same sampler gives way to that one; one for another pass is not this one's.
        if (!texture.hasUnit || !forPass(texture, pass) || overridden(i, pass)) {
            continue;
        }
        const char *option = texture.buffer ? "@buffer" : texture.cube ? "--cubemap" : "--texture";
        const char *wanted = texture.cube ? "samplerCube" : "sampler2D";
        const ActiveUniform *uniform = nullptr;
        int element = 0;
        if (findUniform(uniforms, texture.name, uniform, element) != UniformLookup::found) {
            // Unscoped, it is for every pass that has the sampler.
            if (!texture.implicit && (texture.pass == pass || onePass())) {
                inputWarning(texture.origin + ": the program has no active uniform '" +
                             texture.name + "' (" + option + " " + texture.name + "=" +
                             texture.given + " is not used)");
            }
            continue;
        }
        if (uniform->type != (texture.cube ? GL_SAMPLER_CUBE : GL_SAMPLER_2D)) {
            if (!texture.implicit) {
                inputError(texture.origin + ": uniform '" + texture.name + "' is declared " +
                           uniformTypeName(uniform->type) + ", not " + wanted +
                           ", and cannot take " +
                           (texture.buffer ? "the buffer "
                            : texture.cube ? "the cube map "
                                           : "the image ") +
                           texture.given);
            }
            continue;
        }
        glUniform1i(uniformLocation(program, *uniform, element), static_cast<GLint>(texture.unit));
        if (texture.buffer) {
            buffersRead.emplace_back(program, texture.given);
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
    std::string file;
    std::string reason;
    if (!reloadTexture(textures[index], file, reason)) {
        return {"cannot load it, the last good image stays",
                {"shader-viewer: " + file + ": " + reason}};
    }
    return {"ok", {}};
}

// The @texture and @cubemap lines as they stand in the options and the uniforms files: a
// file's by the file alone, not its line, so that a line added above one does not count as a
// change of it.
std::string imageSettingsNow() {
    std::string text;
    for (const char *word : {"texture", "cubemap", "buffer"}) {
        for (const UniformSetting &setting : settingsWithSource(word)) {
            const bool fromFile = setting.origin.compare(0, 2, "--") != 0;
            const std::string where =
                fromFile ? setting.origin.substr(0, setting.origin.rfind(':')) : setting.origin;
            text += where + " " + setting.name + " " + word + " " + setting.argument + "\n";
        }
    }
    return text;
}

// A uniforms file read again under --watch: numbers apply at once, but images keep the units
// and the watches they were given at start-up.
void warnOfChangedImageLines(std::vector<std::string> &lines) {
    if (imageSettingsNow() != imageSettingsAtStart) {
        lines.push_back("shader-viewer: warning: @texture and @cubemap lines are read at "
                        "start-up: the images stay as they were until the viewer is started again");
        imageSettingsAtStart = imageSettingsNow();
    }
}

Texture &add(bool cube, const std::string &name, const std::string &given,
             const std::string &origin, std::size_t place, const std::string &pass) {
    Texture texture;
    texture.place = place;
    texture.cube = cube;
    texture.name = name;
    texture.given = given;
    texture.origin = origin;
    texture.pass = pass;
    textures.push_back(texture);
    return textures.back();
}

} // namespace

void addTexture(const std::string &name, const std::string &file, const std::string &origin,
                std::size_t place, const std::string &pass) {
    add(false, name, file, origin, place, pass);
}

void addCubeMap(const std::string &name, const std::string &pattern, const std::string &origin,
                std::size_t place, const std::string &pass) {
    add(true, name, pattern, origin, place, pass);
}

bool validCubeMapPattern(const std::string &pattern, std::string &problem) {
    const std::size_t at = pattern.find("{}");
    if (at == std::string::npos || pattern.find("{}", at + 2) != std::string::npos) {
        problem = "a cube map's PATTERN must hold {} exactly once, for the face names px nx py "
                  "ny pz nz: '" +
                  pattern + "'";
        return false;
    }
    return true;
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
    for (const bool cube : {false, true}) {
        std::vector<std::size_t> entries;
        const std::vector<UniformSetting> settings =
            settingsWithSource(cube ? "cubemap" : "texture", &entries);
        for (std::size_t i = 0; i < settings.size(); ++i) {
            const UniformSetting &setting = settings[i];
            std::string file = setting.argument;
            // In a uniforms file (origin FILE:LINE) a relative name is the file's neighbour,
            // so the file works from any folder; on the command line it is the user's own.
            const bool fromFile = setting.origin.compare(0, 2, "--") != 0;
            if (fromFile && !file.empty() && !filePath(file).is_absolute()) {
                const std::string uniforms = setting.origin.substr(0, setting.origin.rfind(':'));
                file = (filePath(uniforms).parent_path() / filePath(file)).u8string();
            }
            std::string problem;
            if (file.empty()) {
                inputError(setting.origin + ": @" + (cube ? "cubemap" : "texture") +
                           " needs a file name");
            } else if (cube && !validCubeMapPattern(file, problem)) {
                inputError(setting.origin + ": " + problem);
            } else {
                add(cube, setting.name, file, setting.origin, 2 * entries[i] + 1, setting.pass);
            }
        }
    }
    // A buffer's picture: its texture is the buffer's, bound by its passes.
    std::vector<std::size_t> entries;
    const std::vector<UniformSetting> buffers = settingsWithSource("buffer", &entries);
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const UniformSetting &setting = buffers[i];
        Texture &texture = add(false, setting.name, setting.argument, setting.origin,
                               2 * entries[i] + 1, setting.pass);
        texture.buffer = true;
        texture.implicit = !setting.fedNote.empty();
    }
    imageSettingsAtStart = imageSettingsNow();
}

bool texturesGiven() {
    return !textures.empty();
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
    return texture != nullptr && texture->cube;
}

bool samplerFedWithoutOption(const std::string &name, const std::string &pass) {
    const Texture *texture = winningTexture(name, pass);
    return texture != nullptr && texture->implicit;
}

void bindBufferTexture(const std::string &buffer, unsigned object, int width, int height) {
    for (Texture &texture : textures) {
        if (!texture.buffer || texture.given != buffer || !texture.hasUnit) {
            continue;
        }
        texture.object = object;
        texture.width = width;
        texture.height = height;
        glActiveTexture(GL_TEXTURE0 + texture.unit);
        glBindTexture(GL_TEXTURE_2D, object);
    }
    glActiveTexture(GL_TEXTURE0);
}

void warnOfImagesNoPassTakes() {
    if (onePass()) {
        return;
    }
    std::vector<std::vector<ActiveUniform>> uniforms;
    for (const GLuint program : passPrograms()) {
        uniforms.push_back(activeUniforms(program));
    }
    for (const Texture &texture : textures) {
        if (!texture.pass.empty() || texture.implicit || !texture.hasUnit) {
            continue;
        }
        const bool taken = std::any_of(uniforms.begin(), uniforms.end(), [&](const auto &list) {
            const ActiveUniform *uniform = nullptr;
            int element = 0;
            return findUniform(list, texture.name, uniform, element) == UniformLookup::found;
        });
        if (!taken) {
            const char *option = texture.buffer ? "@buffer"
                                 : texture.cube ? "--cubemap"
                                                : "--texture";
            inputWarning(texture.origin + ": no pass's program has an active uniform '" +
                         texture.name + "' (" + option + " " + texture.name + "=" + texture.given +
                         " is not used)");
        }
    }
}

bool programReadsBuffer(unsigned program, const std::string &buffer) {
    return std::any_of(buffersRead.begin(), buffersRead.end(), [&](const auto &read) {
        return read.first == program && read.second == buffer;
    });
}

bool samplerTakesImages(unsigned type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE;
}

void setUpTextures(bool watch) {
    if (textures.empty()) {
        return;
    }
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    for (std::size_t i = 0; i < textures.size(); ++i) {
        Texture &texture = textures[i];
        texture.unit = static_cast<GLuint>(i);
        if (static_cast<GLint>(i) >= units) {
            inputError(texture.origin + ": no texture unit is left for '" + texture.name +
                       "': the driver has " + std::to_string(units));
            continue;
        }
        texture.hasUnit = true;
        if (texture.buffer) {
            continue;
        }
        glGenTextures(1, &texture.object);
        setParameters(texture);
        std::string file;
        std::string reason;
        if (!reloadTexture(texture, file, reason)) {
            inputError(file.append(": ").append(reason));
            storeBlack(texture);
        }
        if (watch) {
            for (const std::string &path : filesOf(texture)) {
                watchInputFile(path, [i] { return reloadOnChange(i); });
            }
        }
    }
    pointEverySampler();
}

void pointEverySampler() {
    if (!stepAdded) {
        addUniformsReloadStep(warnOfChangedImageLines);
        addAfterLinkStep(pointSamplers);
        stepAdded = true;
    }
}

unsigned textureObject(std::size_t i) {
    return i < textures.size() ? textures[i].object : 0;
}

void clearTextures() {
    for (Texture &texture : textures) {
        if (texture.object != 0 && !texture.buffer) {
            glDeleteTextures(1, &texture.object);
        }
    }
    textures.clear();
    buffersRead.clear();
    for (const BlackUnit &black : blackUnits) {
        glDeleteTextures(1, &black.object);
        if (black.buffer != 0) {
            glDeleteBuffers(1, &black.buffer);
        }
    }
    blackUnits.clear();
    unitsMissing.clear();
    stepAdded = false;
}
