// The materials of a model as the library reads them, mapped to @material's kinds. The library
// files each format's textures under its own types: an OBJ's map_Kd is DIFFUSE, its bump map
// HEIGHT and its norm NORMALS; a glTF's base colour is both BASE_COLOR and DIFFUSE, its
// occlusion LIGHTMAP and its metallic-roughness image UNKNOWN (and DIFFUSE_ROUGHNESS).
#include "inputs/mesh_materials.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/utf8_path.h"

namespace {

const char *const kindNames[materialKindCount] = {
    "diffuse", "normal", "specular", "emissive", "occlusion", "roughness", "ambient", "shininess"};

// The library's texture types for each kind, the first that a material has being taken.
const aiTextureType kindTypes[materialKindCount][3] = {
    {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE, aiTextureType_NONE},
    {aiTextureType_NORMALS, aiTextureType_NORMAL_CAMERA, aiTextureType_HEIGHT},
    {aiTextureType_SPECULAR, aiTextureType_NONE, aiTextureType_NONE},
    {aiTextureType_EMISSIVE, aiTextureType_EMISSION_COLOR, aiTextureType_NONE},
    {aiTextureType_AMBIENT_OCCLUSION, aiTextureType_LIGHTMAP, aiTextureType_AMBIENT},
    {aiTextureType_UNKNOWN, aiTextureType_DIFFUSE_ROUGHNESS, aiTextureType_NONE},
    // An OBJ's map_Ka, and its map_Ns.
    {aiTextureType_AMBIENT, aiTextureType_NONE, aiTextureType_NONE},
    {aiTextureType_SHININESS, aiTextureType_NONE, aiTextureType_NONE},
};

bool isGltf(const std::string &path) {
    std::string extension = filePath(path).extension().u8string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".gltf" || extension == ".glb";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string unescaped(const std::string &uri) {
    std::string text;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && hexDigit(uri[i + 1]) >= 0 &&
            hexDigit(uri[i + 2]) >= 0) {
            text += static_cast<char>(hexDigit(uri[i + 1]) * 16 + hexDigit(uri[i + 2]));
            i += 2;
        } else {
            text += uri[i];
        }
    }
    return text;
}

bool exists(const std::string &path) {
    std::error_code error;
    return std::filesystem::exists(filePath(path), error);
}

// The image a material names for a texture type: held by the model ("*N", or the name of one
// the model holds), or a file.
MaterialImage imageNamed(const aiScene &scene, const std::string &modelPath,
                         const aiString &named) {
    MaterialImage image;
    const std::string name(named.C_Str(), named.length);
    if (name.empty()) {
        return image;
    }
    if (name[0] == '*') {
        const std::string digits = name.substr(1);
        if (!digits.empty() && digits.size() <= 9 &&
            digits.find_first_not_of("0123456789") == std::string::npos &&
            static_cast<unsigned>(std::stoul(digits)) < scene.mNumTextures) {
            image.embedded = static_cast<int>(std::stoul(digits));
        } else {
            // Names one the model does not hold: said when it is loaded.
            image.file = name;
        }
        return image;
    }
    for (unsigned i = 0; i < scene.mNumTextures; ++i) {
        const aiTexture *texture = scene.mTextures[i];
        if (texture != nullptr && texture->mFilename.length > 0 &&
            std::strcmp(texture->mFilename.C_Str(), named.C_Str()) == 0) {
            image.embedded = static_cast<int>(i);
            return image;
        }
    }
    image.file = materialImagePath(modelPath, name);
    return image;
}

bool colourOf(const aiMaterial &material, const char *key, float out[4]) {
    aiColor4D colour;
    if (material.Get(key, 0, 0, colour) != aiReturn_SUCCESS) {
        return false;
    }
    out[0] = colour.r;
    out[1] = colour.g;
    out[2] = colour.b;
    out[3] = colour.a;
    return true;
}

void readColours(const aiMaterial &material, MeshMaterial &out) {
    const auto diffuse = static_cast<int>(MaterialKind::diffuse);
    // glTF's baseColorFactor; otherwise the diffuse colour (OBJ's Kd) and its opacity (d).
    if (colourOf(material, "$clr.base", out.colours[diffuse])) {
        out.hasColour[diffuse] = true;
    } else if (colourOf(material, "$clr.diffuse", out.colours[diffuse])) {
        out.hasColour[diffuse] = true;
        float opacity = 1.0f;
        if (material.Get("$mat.opacity", 0, 0, opacity) == aiReturn_SUCCESS) {
            out.colours[diffuse][3] = opacity;
        }
    }
    const struct {
        MaterialKind kind;
        const char *key;
    } others[] = {{MaterialKind::specular, "$clr.specular"},
                  {MaterialKind::emissive, "$clr.emissive"},
                  {MaterialKind::ambient, "$clr.ambient"}};
    for (const auto &other : others) {
        const auto kind = static_cast<int>(other.kind);
        out.hasColour[kind] = colourOf(material, other.key, out.colours[kind]);
        // The library reads a colour of three values with alpha 1 where the file has none.
        out.colours[kind][3] = 1.0f;
    }
    // An OBJ's Ns, the specular exponent.
    const auto shininess = static_cast<int>(MaterialKind::shininess);
    float exponent = 0.0f;
    if (material.Get("$mat.shininess", 0, 0, exponent) == aiReturn_SUCCESS) {
        out.hasColour[shininess] = true;
        out.colours[shininess][0] = exponent;
    }
}

} // namespace

bool materialKindNamed(const std::string &word, MaterialKind &kind) {
    for (int k = 0; k < materialKindCount; ++k) {
        if (word == kindNames[k]) {
            kind = static_cast<MaterialKind>(k);
            return true;
        }
    }
    return false;
}

const char *materialKindName(MaterialKind kind) {
    return kindNames[static_cast<int>(kind)];
}

const char *materialKindList() {
    return "diffuse, normal, specular, emissive, occlusion, roughness, ambient, shininess";
}

bool materialKindHasColour(MaterialKind kind) {
    return kind == MaterialKind::diffuse || kind == MaterialKind::specular ||
           kind == MaterialKind::emissive || kind == MaterialKind::ambient;
}

bool materialKindHasNumber(MaterialKind kind) {
    return kind == MaterialKind::shininess;
}

void defaultMaterialColour(MaterialKind kind, float colour[4]) {
    const float value = kind == MaterialKind::diffuse ? 1.0f : 0.0f;
    colour[0] = colour[1] = colour[2] = value;
    colour[3] = 1.0f;
}

void defaultMaterialTexel(MaterialKind kind, unsigned char texel[4], const char **words) {
    texel[3] = 255;
    if (kind == MaterialKind::normal) {
        // 128 rather than 127: 128 / 255 is the nearer to 0.5, and unpacked as n * 2 - 1 it is
        // the nearer to 0.
        texel[0] = texel[1] = 128;
        texel[2] = 255;
        *words = "a flat normal (0.5, 0.5, 1)";
        return;
    }
    const bool black = kind == MaterialKind::emissive;
    texel[0] = texel[1] = texel[2] = black ? 0 : 255;
    *words = black ? "black" : "white";
}

std::string materialImagePath(const std::string &modelPath, const std::string &named) {
    std::string name = isGltf(modelPath) ? unescaped(named) : named;
    // The model's folder as its path spells it, so that a message names the image as the user
    // would (a path joined by std::filesystem takes '\\' on Windows whatever the model's had).
#ifdef _WIN32
    const std::size_t slash = modelPath.find_last_of("/\\");
#else
    const std::size_t slash = modelPath.rfind('/');
#endif
    const std::string folder = slash == std::string::npos ? "" : modelPath.substr(0, slash + 1);
    const auto resolved = [&](const std::string &text) {
        return filePath(text).is_absolute() ? text : folder + text;
    };
    std::string path = resolved(name);
    if (!exists(path) && name.find('\\') != std::string::npos) {
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string forward = resolved(name);
        if (exists(forward)) {
            path = forward;
        }
    }
    return path;
}

void readMaterials(const aiScene &scene, const std::string &modelPath, ModelMaterials &out) {
    out = ModelMaterials();
    for (unsigned t = 0; t < scene.mNumTextures; ++t) {
        const aiTexture *texture = scene.mTextures[t];
        std::vector<unsigned char> bytes;
        // mHeight 0: an encoded file of mWidth bytes; otherwise raw texels, not read.
        if (texture != nullptr && texture->mHeight == 0 && texture->pcData != nullptr) {
            const auto *data = reinterpret_cast<const unsigned char *>(texture->pcData);
            bytes.assign(data, data + texture->mWidth);
        }
        out.embedded.push_back(std::move(bytes));
    }
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        MeshMaterial material;
        const aiMaterial *source = scene.mMaterials[m];
        if (source == nullptr) {
            out.materials.push_back(material);
            continue;
        }
        aiString name;
        if (source->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS) {
            material.name = name.C_Str();
        }
        for (int k = 0; k < materialKindCount; ++k) {
            for (const aiTextureType type : kindTypes[k]) {
                aiString named;
                if (type == aiTextureType_NONE || source->GetTextureCount(type) == 0 ||
                    source->GetTexture(type, 0, &named) != aiReturn_SUCCESS) {
                    continue;
                }
                material.images[k] = imageNamed(scene, modelPath, named);
                if (material.images[k].given()) {
                    break;
                }
            }
        }
        readColours(*source, material);
        out.materials.push_back(material);
    }
}
