// What each kind of texture is made from, and its loading: an image file (2D, with its top
// row for a sampler1D), a cube map (six files, or one cross, panorama or cube-map DDS), a
// stack of images (3D), and the noise volume (3D).
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "inputs/texture_levels.h"
#include "inputs/uniform_syntax.h"

// count is no kind: their number, which the table of kinds is checked against.
enum class TextureSource { image, cube, stack, noise, material, count };

// What a kind of texture is, one row a kind (texture_sources.cpp): how options and messages
// name it, what GL makes of it, the samplers that take it, and its files and loading.
struct TextureKind {
    TextureSource source;
    // The value's word ("NAME=@cubemap PATTERN") and the option that gives it. The first row
    // of a word is the kind the word gives; a later one is reached from it (a stack is an
    // image's pattern with {}).
    const char *word;
    const char *option;
    // What the uniforms' lines need after "@WORD" ("a file"; null: it may be left out), and
    // the check of what is given there, as the lines are read.
    const char *needs;
    ValueSourceCheck check;
    // Given only as a value (@noise3d, @material), never as the option's plain file.
    bool valueOnly;
    // Whether what is given names files (which a uniforms file's line names beside itself).
    bool namesFiles;
    GLenum target;
    // The driver's largest side for it, and what messages call that limit.
    GLenum sideQuery;
    const char *sideLimitName;
    // What messages call it, from what was given: "the image wood.png", "the noise volume
    // @noise3d 64".
    std::string (*described)(const std::string &given);
    // The uniform types that take it, as messages list them and as GL names them (0 ends).
    const char *wantedTypes;
    GLenum takes[4];
    // The files it is made from as they stand now; loads them (file: the one in error).
    std::vector<std::string> (*files)(const std::string &given);
    bool (*load)(const std::string &given, TextureLevels &levels, std::string &file,
                 std::string &reason);
};

// The row of source.
const TextureKind &textureKind(TextureSource source);
// The kind "@WORD" gives (texture for an image or a stack, whose given tells them apart); null
// for a word that gives no texture.
const TextureKind *textureKindOfWord(const std::string &word);

// GL's target for the kind: GL_TEXTURE_2D (images and the model's own), GL_TEXTURE_CUBE_MAP,
// GL_TEXTURE_3D (stacks and noise).
GLenum sourceTarget(TextureSource source);

// The limits of an image for the kind, with the driver's: its largest side for textures, cube
// maps or 3D textures, when that is below the viewer's own.
ImageLimits textureLimits(TextureSource source);

// Whether a --cubemap PATTERN or a --texture FILE may be taken: "{}" at most once; says why
// not (one line, no program name).
bool validImagePattern(const std::string &pattern, bool cube, std::string &problem);
// Whether the argument of @noise3d is a size the volume can have (empty for the default);
// says why not.
bool validNoiseSize(const std::string &argument, std::string &problem);
// Whether @material's argument is a kind of the model's textures; says why not.
bool validMaterialKind(const std::string &argument, std::string &problem);
// The size @noise3d's argument names (the default when empty).
int noiseSizeOf(const std::string &argument);

// The files the texture is made from as they stand now: an image, the six faces of a set,
// one cube-map file, the slices of a stack (from 0 up to the first number with no file);
// none for the noise volume.
std::vector<std::string> sourceFiles(TextureSource source, const std::string &given);

// Loads what the texture is made from, for the driver on hand (its limits, the compressed
// formats it has). An image's rows go bottom first, so that its top row is at t = 1, and its
// top row is in levels.topRow; a cube map's faces top row first, as GL's faces are laid out.
// False, with the file in error and the reason, when it cannot be loaded.
bool loadSource(TextureSource source, const std::string &given, TextureLevels &levels,
                std::string &file, std::string &reason);
