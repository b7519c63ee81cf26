// A model's materials as @material reads them: for each kind of texture, the image the model
// names (a file beside it, or one the file holds), and the colour factors.
#pragma once

#include <string>
#include <vector>

struct aiScene;

enum class MaterialKind {
    diffuse,
    normal,
    specular,
    emissive,
    occlusion,
    roughness,
    ambient,
    shininess
};
constexpr int materialKindCount = 8;

// "diffuse" to MaterialKind::diffuse; false for a word that names no kind.
bool materialKindNamed(const std::string &word, MaterialKind &kind);
const char *materialKindName(MaterialKind kind);
// "diffuse, normal, specular, emissive, occlusion, roughness, ambient, shininess", for
// messages.
const char *materialKindList();
// Whether the kind has a factor: a colour (diffuse, specular, emissive, ambient), which a vec3
// or vec4 is given, or a number (shininess, the specular exponent), which a float is given.
bool materialKindHasColour(MaterialKind kind);
bool materialKindHasNumber(MaterialKind kind);
// The factor a material without one reads: white for diffuse (a factor multiplies its
// texture), black for specular, emissive and ambient, 0 for shininess (in colour[0]).
void defaultMaterialColour(MaterialKind kind, float colour[4]);
// The texel a material without the kind's image reads, as the formats define the image's
// absence: white where the image multiplies a factor (diffuse, specular, occlusion, roughness,
// ambient, shininess), a flat normal (0.5, 0.5, 1) for normal maps, black for emissive. words
// says it for messages ("white", "a flat normal (0.5, 0.5, 1)").
void defaultMaterialTexel(MaterialKind kind, unsigned char texel[4], const char **words);

// An image a material names: a file (its path made from the model's folder), or one of the
// images the model file holds (an index into ModelMaterials::embedded).
struct MaterialImage {
    std::string file;
    int embedded = -1;
    bool given() const { return !file.empty() || embedded >= 0; }
};

struct MeshMaterial {
    std::string name;
    MaterialImage images[materialKindCount];
    bool hasColour[materialKindCount] = {};
    float colours[materialKindCount][4] = {};
};

struct ModelMaterials {
    std::vector<MeshMaterial> materials;
    // Whether the model's triangles use each material (files list some they do not use).
    std::vector<bool> used;
    // The image files a model holds (a .glb's buffers, glTF's data URIs), as encoded; empty
    // for one held as raw texels, which is not read.
    std::vector<std::vector<unsigned char>> embedded;
};

// Reads the materials of a scene the library imported from the model at modelPath.
void readMaterials(const aiScene &scene, const std::string &modelPath, ModelMaterials &out);

// The path of an image named by a model: relative to the model's folder; in glTF a URI, its
// %XX escapes decoded; in other formats a name written on Windows (folders apart by '\') read
// with '/' where the name as written is no file.
std::string materialImagePath(const std::string &modelPath, const std::string &named);
