// Uploading a texture's levels: the one place that turns decoded images and compressed blocks
// into glTexImage and glCompressedTexImage calls.
#include "inputs/texture_upload.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// storeLevels and storeRow bind an object on its unit, set how its mipmaps come about, upload the
// pixels, then put the unpack alignment back to 4 and the active unit back to 0, with the object
// still bound. Two lookups feed them: pixelFormat for decoded pixels, compressedFormat for blocks.
// commonForm finds the form that can hold a group of images; storeLevels takes its internal format
// from it, and convertedImage rewrites an image's samples into a form of the caller's choice. The
// uploads need a current GL context with GLEW initialised, as the branches read its flags and
// function pointers.
struct PixelFormat {
    GLint internal = GL_RGBA8;
    GLenum format = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
};

// Grey reads (g, g, g, 1), grey and alpha (g, g, g, a): the luminance formats, as for PNG.
PixelFormat pixelFormat(int channels, int bits) {
    PixelFormat out;
    out.type = bits == 32 ? GL_FLOAT : bits == 16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE;
    // The column of the table: a depth other than 16 or 32 counts as 8 bits.
    const int depth = bits == 32 ? 2 : bits == 16 ? 1 : 0;
    static const GLint internal[4][3] = {
        {GL_LUMINANCE8, GL_LUMINANCE16, GL_LUMINANCE32F_ARB},
        {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE16_ALPHA16, GL_LUMINANCE_ALPHA32F_ARB},
        {GL_RGB8, GL_RGB16, GL_RGB32F},
        {GL_RGBA8, GL_RGBA16, GL_RGBA32F},
    };
    static const GLenum formats[4] = {GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    // Clamped so that an odd channel count cannot index outside the tables. Three channels of 16
    // bits give row 2, column 1: GL_RGB16 with GL_RGB.
    const int c = std::clamp(channels, 1, 4) - 1;
    out.internal = internal[c][depth];
    out.format = formats[c];
    return out;
}

// bc7 shares the default with none, so a caller must rule out none first, as storeLevels does.
GLenum compressedFormat(BlockFormat format) {
    switch (format) {
    case BlockFormat::bc1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case BlockFormat::bc2:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case BlockFormat::bc3:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    case BlockFormat::bc4:
        return GL_COMPRESSED_RED_RGTC1;
    case BlockFormat::bc4Signed:
        return GL_COMPRESSED_SIGNED_RED_RGTC1;
    case BlockFormat::bc5:
        return GL_COMPRESSED_RG_RGTC2;
    case BlockFormat::bc5Signed:
        return GL_COMPRESSED_SIGNED_RG_RGTC2;
    default:
        return GL_COMPRESSED_RGBA_BPTC_UNORM;
    }
}

// Asked both before an upload, to choose GL_GENERATE_MIPMAP, and after it, to choose
// glGenerateMipmap: exactly one of the two ways is used.
bool hasGenerateMipmap() {
    return glGenerateMipmap != nullptr && (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object);
}

// index counts samples, not bytes. Integers come back as 0 to 1, floats as they are, even outside
// that range; memcpy reads them from the byte array without alignment or aliasing trouble.
double sampleValue(const DecodedImage &image, std::size_t index) {
    if (image.bits == 32) {
        float value = 0.0f;
        std::memcpy(&value, &image.pixels[index * 4], 4);
        return value;
    }
    if (image.bits == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, &image.pixels[index * 2], 2);
        return value / 65535.0;
    }
    return image.pixels[index] / 255.0;
}

void storeValue(DecodedImage &image, std::size_t index, double value, bool exact8To16,
                unsigned char byte) {
    if (image.bits == 32) {
        const auto stored = static_cast<float>(value);
        std::memcpy(&image.pixels[index * 4], &stored, 4);
    } else if (image.bits == 16) {
        // 65535 / 255 is 257, so the byte 128 becomes 32896 and 255 becomes 65535 with no
        // rounding. Other sources are clamped first: a float of 1.5 is stored as 65535.
        const auto stored =
            exact8To16
                ? static_cast<std::uint16_t>(byte * 257)
                : static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0, 1.0) * 65535.0));
        std::memcpy(&image.pixels[index * 2], &stored, 2);
    } else {
        image.pixels[index] =
            static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
    }
}

} // namespace

// storeLevels does not ask this itself, so it has to be settled before blocks reach it.
bool driverHasBlockFormat(BlockFormat format) {
    switch (format) {
    case BlockFormat::bc1:
    case BlockFormat::bc2:
    case BlockFormat::bc3:
        return GLEW_EXT_texture_compression_s3tc != 0;
    case BlockFormat::bc4:
    case BlockFormat::bc4Signed:
    case BlockFormat::bc5:
    case BlockFormat::bc5Signed:
        return GLEW_VERSION_3_0 || GLEW_ARB_texture_compression_rgtc ||
               GLEW_EXT_texture_compression_rgtc;
    case BlockFormat::bc7:
        return GLEW_VERSION_4_2 || GLEW_ARB_texture_compression_bptc;
    default:
        return false;
    }
}

// Colour and alpha are gathered separately, so the result may match none of the images: grey with
// alpha (2) beside RGB (3) gives 4. An empty list gives 1 channel of 8 bits.
void commonForm(const std::vector<const DecodedImage *> &images, int &channels, int &bits) {
    bool colour = false;
    bool alpha = false;
    bits = 8;
    for (const DecodedImage *image : images) {
        colour = colour || image->channels >= 3;
        alpha = alpha || image->channels == 2 || image->channels == 4;
        bits = std::max(bits, image->bits);
    }
    channels = colour ? (alpha ? 4 : 3) : (alpha ? 2 : 1);
}

DecodedImage convertedImage(const DecodedImage &image, int channels, int bits) {
    if (image.channels == channels && image.bits == bits) {
        return image;
    }
    DecodedImage out;
    out.width = image.width;
    out.height = image.height;
    out.channels = channels;
    out.bits = bits;
    // Widened before multiplying, so that a large image does not overflow int.
    const std::size_t pixels =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    out.pixels.resize(pixels * static_cast<std::size_t>(channels) *
                      static_cast<std::size_t>(bits / 8));
    const auto from = static_cast<std::size_t>(image.channels);
    const auto to = static_cast<std::size_t>(channels);
    const bool fromAlpha = image.channels == 2 || image.channels == 4;
    const bool exact = image.bits == 8 && bits == 16;
    for (std::size_t p = 0; p < pixels; ++p) {
        for (std::size_t c = 0; c < to; ++c) {
            const bool alphaChannel = (to == 2 && c == 1) || (to == 4 && c == 3);
            // source is the channel to read within the pixel; the value from, one past the last
            // channel, means there is none and full alpha is stored. A grey and alpha pixel (100,
            // 50) becomes (100, 100, 100, 50) in four channels, and (100, 50, 20) becomes (100,
            // 50, 20, 255).
            std::size_t source = 0;
            if (alphaChannel) {
                source = fromAlpha ? from - 1 : from; // from: none, full
            } else {
                // Going from colour to grey keeps the first channel alone, with no weighting.
                source = from >= 3 ? c : 0;
            }
            const bool full = source == from;
            const double value = full ? 1.0 : sampleValue(image, p * from + source);
            const unsigned char byte = full ? 255 : exact ? image.pixels[p * from + source] : 0;
            storeValue(out, p * to + c, value, exact, byte);
        }
    }
    return out;
}

void storeLevels(GLenum target, GLuint object, GLuint unit, const TextureLevels &levels) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, object);
    const bool compressed = levels.compressed != BlockFormat::none;
    const bool generate = levels.levels == 1 && !compressed;
    // A reload may bring fewer levels than the image before: the range is set every time.
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // 1000 is GL's default and leaves room for the generated levels. Otherwise the range ends at
    // the last level given; without that, a mipmap filter would find the texture incomplete and it
    // would not sample properly.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, generate ? 1000 : levels.levels - 1);
    if (!hasGenerateMipmap()) {
        // GL 1.4's way: the levels follow every upload of level 0.
        glTexParameteri(target, GL_GENERATE_MIPMAP, generate ? GL_TRUE : GL_FALSE);
    }
    // GL needs the six faces of a cube map in one internal format, so it is chosen from level 0 of
    // them all before the first upload. Each face is still sent in its own format, and GL converts
    // it.
    std::vector<const DecodedImage *> faces;
    faces.reserve(static_cast<std::size_t>(levels.faces));
    for (int face = 0; face < levels.faces; ++face) {
        faces.push_back(&levels.image(face, 0));
    }
    int channels = 4;
    int bits = 8;
    commonForm(faces, channels, bits);
    const GLint internal = pixelFormat(channels, bits).internal;
    // Rows are packed; GL's default expects each to start on four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int face = 0; face < levels.faces; ++face) {
        const GLenum faceTarget = target == GL_TEXTURE_CUBE_MAP
                                      ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face)
                                      : target;
        for (int level = 0; level < levels.levels; ++level) {
            const DecodedImage &image = levels.image(face, level);
            if (compressed) {
                // Blocks are listed face by face, each with its levels in order: with 10 levels,
                // face 2 level 3 is entry 23.
                const std::size_t index =
                    static_cast<std::size_t>(face) * static_cast<std::size_t>(levels.levels) +
                    static_cast<std::size_t>(level);
                glCompressedTexImage2D(faceTarget, level, compressedFormat(levels.compressed),
                                       image.width, image.height, 0,
                                       static_cast<GLsizei>(levels.blockBytes[index]),
                                       levels.blocks.data() + levels.blockAt[index]);
                continue;
            }
            const PixelFormat own = pixelFormat(image.channels, image.bits);
            if (target == GL_TEXTURE_3D) {
                // The slices lie one below another in a single image: a height of 2048 with a
                // depth of 32 means slices 64 high. depth must not be 0 here.
                glTexImage3D(target, level, own.internal, image.width, image.height / levels.depth,
                             levels.depth, 0, own.format, own.type, image.pixels.data());
            } else {
                glTexImage2D(faceTarget, level, internal, image.width, image.height, 0, own.format,
                             own.type, image.pixels.data());
            }
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Only after the loop, since a cube map's mipmaps can be generated only once its six faces are
    // in place.
    if (generate && hasGenerateMipmap()) {
        glGenerateMipmap(target);
    }
    glActiveTexture(GL_TEXTURE0);
}

void storeRow(GLuint object, GLuint unit, const DecodedImage &row) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_1D, object);
    const PixelFormat own = pixelFormat(row.channels, row.bits);
    // Set before the upload, because this older way builds the levels when level 0 is stored.
    if (!hasGenerateMipmap()) {
        glTexParameteri(GL_TEXTURE_1D, GL_GENERATE_MIPMAP, GL_TRUE);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only row.width pixels are read, so an image of several rows would give its first.
    glTexImage1D(GL_TEXTURE_1D, 0, own.internal, row.width, 0, own.format, own.type,
                 row.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (hasGenerateMipmap()) {
        glGenerateMipmap(GL_TEXTURE_1D);
    }
    glActiveTexture(GL_TEXTURE0);
}
