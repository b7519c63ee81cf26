// Loading each kind of texture from what it is given: files, patterns, the noise volume.
#include "inputs/texture_sources.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/kind_table.h"
#include "inputs/cube_faces.h"
#include "inputs/dds_file.h"
#include "inputs/image_formats.h"
#include "inputs/mesh_materials.h"
#include "inputs/noise_volume.h"
#include "inputs/texture_upload.h"

namespace {

// The ways cube-map sets name their faces, in GL's order (+x -x +y -y +z -z): the short
// names first, then the others in the order they are tried. right ... back is the naming of
// the most used sky set, rt ... bk and "bot" for the bottom those of game engines' skyboxes.
constexpr int faceNameSets = 5;
// The first row is also the fallback: when no file of a set is found, its name is the one
// reported. Rows three and four differ in one name only, so a face can meet the same name twice.
const char *const faceNames[faceNameSets][6] = {
    {"px", "nx", "py", "ny", "pz", "nz"},
    {"posx", "negx", "posy", "negy", "posz", "negz"},
    {"right", "left", "top", "bottom", "front", "back"},
    {"right", "left", "top", "bot", "front", "back"},
    {"rt", "lf", "up", "dn", "ft", "bk"},
};
// Indexed by the same face number as faceNames, and used only to word messages.
const char *const faceSigns[6] = {"+x", "-x", "+y", "-y", "+z", "-z"};

// Tests by opening for reading, so a file that exists but may not be read counts as absent.
bool isFile(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file != nullptr) {
        std::fclose(file);
    }
    return file != nullptr;
}

// The pattern must hold {}: without it find gives npos and replace throws. With it, sky_{}.png and
// px make sky_px.png.
std::string withPart(const std::string &pattern, const std::string &part) {
    std::string path = pattern;
    path.replace(path.find("{}"), 2, part);
    return path;
}

// The names a face's file is looked for under, in the order tried, each once.
std::vector<std::string> faceCandidates(const std::string &pattern, int face) {
    std::vector<std::string> names;
    for (const auto &set : faceNames) {
        const std::string name = withPart(pattern, set[face]);
        // Keeps the message of loadCubeFaces free of repeats: face 0 yields px, posx, right and
        // rt, four names from five rows, while face 3 yields five, as bottom and bot differ.
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    return names;
}

// A face's file: its short name, else the first other name that is a file (the short one when
// none is, for the message).
std::vector<std::string> faceFiles(const std::string &pattern) {
    std::vector<std::string> files;
    for (int face = 0; face < 6; ++face) {
        const std::vector<std::string> names = faceCandidates(pattern, face);
        // Each face is searched for by itself, so one set may mix naming schemes.
        const auto found = std::find_if(names.begin(), names.end(), isFile);
        files.push_back(found == names.end() ? names[0] : *found);
    }
    return files;
}

// Six files apart by commas, in GL's order: a value that is no file itself and splits so.
// parts is the number of names it splits into (1 for a value without commas, or a file).
std::vector<std::string> listedFaces(const std::string &given, std::size_t &parts) {
    std::vector<std::string> files;
    parts = 1;
    // A single file whose own name has a comma is kept whole by the isFile test, and a value with
    // {} is left to be read as a pattern.
    if (given.find(',') == std::string::npos || given.find("{}") != std::string::npos ||
        isFile(given)) {
        return files;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = given.find(',', start);
        // Empty pieces are kept and counted: "a,,b" gives three parts, and a comma at the end
        // gives an empty last name.
        files.push_back(
            given.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    parts = files.size();
    // The list is emptied but parts keeps the count, which is how loadCubeSource tells a list of
    // the wrong length from a single file.
    if (parts != 6) {
        files.clear();
    }
    return files;
}

// The number of a slice as the stack's files write it: 0, or 000 where the first slice is
// written so.
std::string sliceNumber(std::size_t number, std::size_t digits) {
    std::string text = std::to_string(number);
    // Pads but never cuts: with three digits, 7 becomes 007 and 1000 stays 1000.
    return text.size() < digits ? std::string(digits - text.size(), '0') + text : text;
}

// The stack's files, from slice 0 up to the first number that has no file; the numbers as wide
// as the first slice's (0, 00, 000 or 0000). The first slice's plain name when there is none.
std::vector<std::string> sliceFiles(const std::string &pattern, std::size_t most) {
    std::size_t digits = 1;
    // The narrowest width wins, so where both a 0 and a 000 file exist, the stack is read as 0, 1,
    // 2.
    for (std::size_t width = 1; width <= 4; ++width) {
        if (isFile(withPart(pattern, sliceNumber(0, width)))) {
            digits = width;
            break;
        }
    }
    std::vector<std::string> files;
    // The loop may return most + 1 names, one too many on purpose: that extra name is how
    // loadStack sees that the stack is too deep without counting the rest. A gap ends the stack,
    // so files 0, 1 and 3 give two slices.
    for (std::size_t n = 0; files.size() <= most; ++n) {
        const std::string path = withPart(pattern, sliceNumber(n, digits));
        // Slice 0 is added without a test, so the result is not empty and opening a missing first
        // slice gives the error.
        if (n > 0 && !isFile(path)) {
            break;
        }
        files.push_back(path);
    }
    return files;
}

} // namespace

// Needs a current GL context, as it asks the driver. The driver's figure can only lower the
// default side, never raise it, and the limit's name changes with it so that messages blame the
// right one.
ImageLimits textureLimits(TextureSource source) {
    const TextureKind &kind = textureKind(source);
    // Starting at 0 covers a query that fails and writes nothing: the default limit then stands.
    GLint driverSide = 0;
    glGetIntegerv(kind.sideQuery, &driverSide);
    ImageLimits limits;
    if (driverSide > 0 && driverSide < limits.maxSide) {
        limits.maxSide = driverSide;
        limits.sideLimitName = kind.sideLimitName;
    }
    return limits;
}

namespace {

DdsOptions ddsOptions(bool bottomRowFirst, const ImageLimits &limits) {
    DdsOptions options;
    options.bottomRowFirst = bottomRowFirst;
    options.limits = limits;
    // One format answers for its family here: bc1 for BC1 to BC3, and bc4 for BC4 and BC5.
    options.keepBc1To3 = driverHasBlockFormat(BlockFormat::bc1);
    options.keepBc4And5 = driverHasBlockFormat(BlockFormat::bc4);
    options.keepBc7 = driverHasBlockFormat(BlockFormat::bc7);
    return options;
}

// Goes by the bytes and not by the file's extension.
bool isDds(const std::vector<unsigned char> &data) {
    return imageFormatOf(data.data(), data.size()) == ImageFormat::dds;
}

// An image's top row: the last of its rows, which go bottom first.
DecodedImage topRowOf(const DecodedImage &image) {
    DecodedImage row;
    row.width = image.width;
    row.height = 1;
    row.channels = image.channels;
    row.bits = image.bits;
    // For a row 4 pixels wide with 3 channels of 8 bits this is 4 * (3 * 8 / 8) = 12 bytes.
    const std::size_t bytes = static_cast<std::size_t>(image.width) *
                              static_cast<std::size_t>(image.channels * image.bits / 8);
    // The image must hold at least one full row, or the start of the range would lie before the
    // pixels. Rows stored top first would give the bottom row here.
    row.pixels.assign(image.pixels.end() - static_cast<std::ptrdiff_t>(bytes), image.pixels.end());
    return row;
}

// Reads the whole file once, then chooses by its content: a DDS may stay in blocks with its own
// levels, and any other format becomes one decoded image of a single level.
bool loadImage(const std::string &path, TextureLevels &levels, std::string &reason) {
    const ImageLimits limits = textureLimits(TextureSource::image);
    std::vector<unsigned char> data;
    if (!readBinaryFile(path, maxImageFileBytes, data, reason)) {
        return false;
    }
    if (isDds(data)) {
        // Bottom row first, because GL places t = 0 at the first row it is given.
        DdsOptions options = ddsOptions(true, limits);
        options.topRow = true;
        // The file's buffer becomes the blocks' store: nothing is copied.
        if (!readDds(std::move(data), options, levels, reason)) {
            return false;
        }
        // The number of faces is known only after reading, so a cube map is refused here, and the
        // levels already filled are dropped with it.
        if (levels.faces != 1) {
            levels = TextureLevels();
            reason = "a cube-map DDS file, which only a samplerCube takes (--cubemap NAME=FILE)";
            return false;
        }
        return true;
    }
    DecodedImage image;
    if (!decodeImage(data.data(), data.size(), true, limits, image, reason)) {
        return false;
    }
    levels = TextureLevels();
    // Must come before the move below, which takes the pixels out of image.
    levels.topRow = topRowOf(image);
    levels.images.push_back(std::move(image));
    return true;
}

// The six faces from their files (pattern: the set's, for a face that has none).
bool loadCubeFaces(const std::vector<std::string> &files, const std::string &pattern,
                   TextureLevels &levels, std::string &file, std::string &reason) {
    const ImageLimits limits = textureLimits(TextureSource::cube);
    levels = TextureLevels();
    levels.faces = 6;
    levels.images.assign(6, DecodedImage());
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Set before each attempt, so that on failure the caller's message names the file at
        // fault.
        file = files[i];
        // The pattern is empty for a list of six files. A missing one is then left to
        // loadImageFile to report, as there are no other names to suggest.
        if (!pattern.empty() && !isFile(files[i])) {
            // Under none of the names: all of them, so that a set named some other way shows.
            const std::vector<std::string> names = faceCandidates(pattern, static_cast<int>(i));
            // No single file is to blame when every name failed, so the pattern itself is
            // reported.
            file = pattern;
            reason = std::string("no file for the cube map's ") + faceSigns[i] + " face: tried ";
            for (std::size_t n = 0; n < names.size(); ++n) {
                // Joins the names as a sentence would: three of them read "a, b and c".
                reason += (n == 0 ? "" : n + 1 == names.size() ? " and " : ", ") + names[n];
            }
            return false;
        }
        // Top row first: GL's cube-map faces have t = 0 at the top of each side face, as the
        // images of a sky set are drawn.
        if (!loadImageFile(files[i], false, limits, levels.images[i], reason)) {
            return false;
        }
    }
    // A second pass, once all six are decoded. Face 0 is compared with itself, which still checks
    // that it is square; for the others, being square and of the same width settles the height
    // too.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const DecodedImage &face = levels.images[i];
        const DecodedImage &first = levels.images[0];
        if (face.width != face.height || face.width != first.width) {
            file = files[i];
            reason = "a cube map's faces must be square and all of one size: this one is " +
                     std::to_string(face.width) + " x " + std::to_string(face.height) + ", " +
                     files[0] + " is " + std::to_string(first.width) + " x " +
                     std::to_string(first.height);
            return false;
        }
    }
    return true;
}

// One file for a whole cube map: a cube-map DDS as it is, or a cross or panorama cut up.
bool loadCubeFile(const std::string &path, TextureLevels &levels, std::string &reason) {
    const ImageLimits limits = textureLimits(TextureSource::cube);
    std::vector<unsigned char> data;
    if (!readBinaryFile(path, maxImageFileBytes, data, reason)) {
        return false;
    }
    // A cross or panorama is decoded under the default limits and not the driver's, since the
    // whole picture may be wider than a face may be: a cross four faces wide with faces of 2048 is
    // 8192 across. The driver's side limit is handed to cubeFacesFromImage instead.
    DecodedImage image;
    if (isDds(data)) {
        // The data is passed without being moved, unlike in loadImage, because decodeDdsImage may
        // need the same bytes again below.
        if (!readDds(data.data(), data.size(), ddsOptions(false, limits), levels, reason)) {
            return false;
        }
        if (levels.faces == 6) {
            return true;
        }
        // One image: a cross or a panorama, decoded.
        if (!decodeDdsImage(data.data(), data.size(), false, ImageLimits(), image, reason)) {
            return false;
        }
    } else if (!decodeImage(data.data(), data.size(), false, ImageLimits(), image, reason)) {
        return false;
    }
    // Clears what readDds may have stored for a DDS of one image before the six cut faces go in.
    levels = TextureLevels();
    levels.faces = 6;
    return cubeFacesFromImage(image, limits.maxSide, levels.images, reason);
}

bool loadStack(const std::string &pattern, TextureLevels &levels, std::string &file,
               std::string &reason) {
    const ImageLimits limits = textureLimits(TextureSource::stack);
    const std::vector<std::string> files =
        sliceFiles(pattern, static_cast<std::size_t>(limits.maxSide));
    levels = TextureLevels();
    // Reached when sliceFiles returned its one extra name; that last name is the first slice
    // beyond the limit.
    if (files.size() > static_cast<std::size_t>(limits.maxSide)) {
        file = files.back();
        reason = "the stack has more than " + std::to_string(limits.maxSide) + " slices, " +
                 limits.sideLimitName + " for the depth of a 3D texture";
        return false;
    }
    std::vector<DecodedImage> slices(files.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        file = files[i];
        ImageLimits left = limits;
        // The byte limit is for the whole volume, so each slice may take only what the earlier
        // ones left: with 100 MiB allowed and 30 taken, the next slice has 70.
        left.maxBytes = limits.maxBytes - total;
        if (!loadImageFile(files[i], true, left, slices[i], reason)) {
            // Recognises the refusal by words in its text, so this must change along with that
            // wording, or the message would speak of one image when the sum is too large. For
            // slice 0 the text stands, as that slice alone is over the limit.
            if (i > 0 && reason.find("allowed for one image") != std::string::npos) {
                reason = "the stack's " + std::to_string(i + 1) + " slices take more than the " +
                         std::to_string(limits.maxBytes >> 20) + " MiB allowed for one image";
            }
            return false;
        }
        total += slices[i].pixels.size();
        if (slices[i].width != slices[0].width || slices[i].height != slices[0].height) {
            reason = "the slices of a stack must all be of one size: this one is " +
                     std::to_string(slices[i].width) + " x " + std::to_string(slices[i].height) +
                     ", " + files[0] + " is " + std::to_string(slices[0].width) + " x " +
                     std::to_string(slices[0].height);
            return false;
        }
    }
    std::vector<const DecodedImage *> all;
    all.reserve(slices.size());
    for (const DecodedImage &slice : slices) {
        all.push_back(&slice);
    }
    int channels = 4;
    int bits = 8;
    // A 3D texture has one format for all its slices, so slices that differ in channels or depth
    // are converted to a common form before they are joined.
    commonForm(all, channels, bits);
    DecodedImage volume;
    volume.width = slices[0].width;
    // The slices are stacked as rows of one tall image: 32 slices 64 high make a height of 2048.
    // The upload gets the slice's height back by dividing by levels.depth, so the two must agree.
    volume.height = slices[0].height * static_cast<int>(slices.size());
    volume.channels = channels;
    volume.bits = bits;
    // Slice 0 first: it is at r = 0.
    for (DecodedImage &slice : slices) {
        const DecodedImage same = convertedImage(slice, channels, bits);
        volume.pixels.insert(volume.pixels.end(), same.pixels.begin(), same.pixels.end());
        // Drops each slice's pixels as soon as they are copied, so that the slices and the
        // finished volume are not all held at once.
        slice = DecodedImage();
    }
    levels.depth = static_cast<int>(files.size());
    levels.images.push_back(std::move(volume));
    return true;
}

bool loadNoise(const std::string &given, TextureLevels &levels, std::string &reason) {
    const ImageLimits limits = textureLimits(TextureSource::noise);
    const int size = noiseSizeOf(given);
    // Not zero, so the division below is sound: a given size is from 2 to 1024, and anything else
    // becomes the default.
    const auto side = static_cast<unsigned long>(size);
    // A volume's bytes are a slice's times its depth: the slice stands for the whole.
    ImageLimits whole = limits;
    // A texel is 4 channels of 16 bits, 8 bytes. At a side of 256 a slice takes 512 KiB and the
    // volume 128 MiB, so a slice is held to 1/256 of the limit.
    whole.maxBytes = limits.maxBytes / side;
    if (!imageWithinLimits(side, side, 4, 16, whole, reason)) {
        // With the side in range, the bytes were the reason for refusal, and the text would
        // describe one slice against a divided limit; it is rewritten for the whole volume. The
        // sum is done in 64 bits because 1024 a side takes 8 GiB.
        if (size <= limits.maxSide) {
            reason = std::to_string(size) + " x " + std::to_string(size) + " x " +
                     std::to_string(size) + " texels take " +
                     std::to_string((std::uint64_t{side} * side * side * 8) >> 20) +
                     " MiB, more than the " + std::to_string(limits.maxBytes >> 20) +
                     " MiB allowed for one image";
        }
        return false;
    }
    levels = TextureLevels();
    levels.depth = size;
    levels.images.emplace_back();
    // Filled in place in levels, so the volume is not built elsewhere and copied.
    makeNoiseVolume(size, levels.images.back());
    return true;
}

std::vector<std::string> imageFiles(const std::string &given) {
    return {given};
}

std::vector<std::string> cubeFiles(const std::string &given) {
    std::size_t parts = 1;
    const std::vector<std::string> listed = listedFaces(given, parts);
    // Tests in the same order as loadCubeSource, so the files listed are the ones it opens. A list
    // of the wrong length comes back as the one value given.
    return given.find("{}") != std::string::npos ? faceFiles(given)
           : !listed.empty()                     ? listed
                                                 : std::vector<std::string>{given};
}

std::vector<std::string> stackFiles(const std::string &given) {
    // Uses the fixed limit and not the driver's, so listing the files makes no GL call. It may
    // therefore name more slices than loadStack accepts.
    return sliceFiles(given, static_cast<std::size_t>(maxImageSide));
}

std::vector<std::string> noFiles(const std::string & /*given*/) {
    return {};
}

// file stays unnamed because loadSource has already set it to the value given.
bool loadImageSource(const std::string &given, TextureLevels &levels, std::string & /*file*/,
                     std::string &reason) {
    return loadImage(given, levels, reason);
}

bool loadCubeSource(const std::string &given, TextureLevels &levels, std::string &file,
                    std::string &reason) {
    // The pattern goes first: listedFaces returns nothing for a value with {}, so a later test
    // would take the pattern for a plain file name.
    if (given.find("{}") != std::string::npos) {
        return loadCubeFaces(faceFiles(given), given, levels, file, reason);
    }
    std::size_t parts = 1;
    const std::vector<std::string> listed = listedFaces(given, parts);
    if (!listed.empty()) {
        return loadCubeFaces(listed, "", levels, file, reason);
    }
    // An empty list with more than one part means commas but not six names; five names end here
    // with "5 are given".
    if (parts != 1) {
        reason = "a cube map of six files names them in the order +x,-x,+y,-y,+z,-z, apart "
                 "by commas: " +
                 std::to_string(parts) + " are given";
        return false;
    }
    return loadCubeFile(given, levels, reason);
}

bool loadNoiseSource(const std::string &given, TextureLevels &levels, std::string &file,
                     std::string &reason) {
    // There is no file to name, so messages get the source as it is written: @noise3d, with the
    // size after it when one was given.
    file = "@noise3d" + (given.empty() ? std::string() : " " + given);
    return loadNoise(given, levels, reason);
}

bool loadNothing(const std::string & /*given*/, TextureLevels & /*levels*/, std::string & /*file*/,
                 std::string &reason) {
    // The loader of the material row, which has no file of its own to read; a call reports failure
    // and leaves levels as they were.
    reason = "not a texture of a file";
    return false;
}

// This and validCubePattern fix the cube argument, which gives both the two-parameter form that
// the table's validators share.
bool validFilePattern(const std::string &argument, std::string &problem) {
    return validImagePattern(argument, false, problem);
}

bool validCubePattern(const std::string &argument, std::string &problem) {
    return validImagePattern(argument, true, problem);
}

std::string describedImage(const std::string &given) {
    return "the image " + given;
}

std::string describedCube(const std::string &given) {
    return "the cube map " + given;
}

std::string describedStack(const std::string &given) {
    return "the stack " + given;
}

std::string describedNoise(const std::string &given) {
    return "the noise volume @noise3d" + (given.empty() ? "" : " " + given);
}

std::string describedMaterial(const std::string &given) {
    return "the model's " + given + " (@material " + given + ")";
}

// One row a kind, in TextureSource's order.
constexpr TextureKind textureKinds[] = {
    {TextureSource::image,
     "texture",
     "--texture",
     "a file",
     validFilePattern,
     false,
     true,
     GL_TEXTURE_2D,
     GL_MAX_TEXTURE_SIZE,
     "the driver's limit for textures",
     describedImage,
     "sampler2D or sampler1D",
     {GL_SAMPLER_2D, GL_SAMPLER_1D},
     imageFiles,
     loadImageSource},
    {TextureSource::cube,
     "cubemap",
     "--cubemap",
     "a file or a pattern",
     validCubePattern,
     false,
     true,
     GL_TEXTURE_CUBE_MAP,
     GL_MAX_CUBE_MAP_TEXTURE_SIZE,
     "the driver's limit for cube maps",
     describedCube,
     "samplerCube",
     {GL_SAMPLER_CUBE},
     cubeFiles,
     loadCubeSource},
    {TextureSource::stack,
     "texture",
     "--texture",
     "a file",
     validFilePattern,
     false,
     true,
     GL_TEXTURE_3D,
     GL_MAX_3D_TEXTURE_SIZE,
     "the driver's limit for 3D textures",
     describedStack,
     "sampler3D",
     {GL_SAMPLER_3D},
     stackFiles,
     loadStack},
    {TextureSource::noise,
     "noise3d",
     "--texture",
     nullptr,
     validNoiseSize,
     true,
     false,
     GL_TEXTURE_3D,
     GL_MAX_3D_TEXTURE_SIZE,
     "the driver's limit for 3D textures",
     describedNoise,
     "sampler3D",
     {GL_SAMPLER_3D},
     noFiles,
     loadNoiseSource},
    {TextureSource::material,
     "material",
     "--texture",
     "a kind",
     validMaterialKind,
     true,
     false,
     GL_TEXTURE_2D,
     GL_MAX_TEXTURE_SIZE,
     "the driver's limit for textures",
     describedMaterial,
     "sampler2D, vec3, vec4 or float",
     {GL_SAMPLER_2D, GL_FLOAT_VEC3, GL_FLOAT_VEC4, GL_FLOAT},
     noFiles,
     loadNothing},
};

// textureKind uses the enum's value as an index, so a row out of place would give one kind
// another's target and loader. Adding or moving a kind in only one of the two stops the build
// here.
static_assert(oneRowEachInOrder(textureKinds, &TextureKind::source),
              "one row for each kind of texture, in TextureSource's order");

} // namespace

GLenum sourceTarget(TextureSource source) {
    return textureKind(source).target;
}

bool validImagePattern(const std::string &pattern, bool cube, std::string &problem) {
    const std::size_t at = pattern.find("{}");
    // The second search starts past the first {}, so "{}{}" is refused. A value without {} passes,
    // as it may be a plain file.
    if (at != std::string::npos && pattern.find("{}", at + 2) != std::string::npos) {
        problem = cube
                      ? "a cube map's PATTERN may hold {} once, for the face names px nx py ny "
                        "pz nz: '" +
                            pattern + "'"
                      : "a stack's PATTERN may hold {} once, for the slice numbers 0, 1, 2 ...: '" +
                            pattern + "'";
        return false;
    }
    return true;
}

bool validNoiseSize(const std::string &argument, std::string &problem) {
    if (argument.empty()) {
        return true;
    }
    // The length is checked so that stoi below sees at most four digits and can neither throw nor
    // overflow. A sign fails the digit test, while leading zeros pass: 0064 is 64.
    const bool digits =
        argument.size() <= 4 && argument.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(argument) < 2 || std::stoi(argument) > 1024) {
        problem = "@noise3d takes a size from 2 to 1024 texels a side (default " +
                  std::to_string(defaultNoiseSize) + "), given '" + argument + "'";
        return false;
    }
    return true;
}

bool validMaterialKind(const std::string &argument, std::string &problem) {
    // Only a place for the answer: the kind found is not used, just whether the word is known.
    MaterialKind kind = MaterialKind::diffuse;
    if (!materialKindNamed(argument, kind)) {
        problem = "unknown @material kind '" + argument + "' (" + materialKindList() + ")";
        return false;
    }
    return true;
}

int noiseSizeOf(const std::string &argument) {
    std::string problem;
    // Validates again before stoi, so text that is not a number yields the default size instead of
    // an exception. The problem text is dropped.
    return argument.empty() || !validNoiseSize(argument, problem) ? defaultNoiseSize
                                                                  : std::stoi(argument);
}

std::vector<std::string> sourceFiles(TextureSource source, const std::string &given) {
    return textureKind(source).files(given);
}

bool loadSource(TextureSource source, const std::string &given, TextureLevels &levels,
                std::string &file, std::string &reason) {
    // The value given is the default culprit; a loader that knows better, such as one reading six
    // faces, overwrites it.
    file = given;
    return textureKind(source).load(given, levels, file, reason);
}

const TextureKind &textureKind(TextureSource source) {
    // No range check: source must be one of the enumerators.
    return textureKinds[static_cast<int>(source)];
}

// The first row with the word wins. Image and stack both have "texture", so that word gives the
// image row, and the stack's row is reached through textureKind. Null means an unknown word, which
// the caller must test for.
const TextureKind *textureKindOfWord(const std::string &word) {
    for (const TextureKind &kind : textureKinds) {
        if (word == kind.word) {
            return &kind;
        }
    }
    return nullptr;
}
