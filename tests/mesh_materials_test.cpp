// A model's materials as @material reads them, from models written here: each kind's image
// (a file beside the model, found as the model names it, or one the file holds) and the
// colour factors, the parts by material, in OBJ and glTF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "inputs/image_file.h"
#include "inputs/mesh_file.h"
#include "inputs/mesh_materials.h"
#include "model_writers.h"
#include "process.h"
#include "texture_images.h"

namespace {

// Scans in order and gives the first material of that name, or null when none has it, so callers
// assert on the result before they use it. The pointer is into model.materials: it holds while the
// model lives and that vector isn't changed, and it lets the tests tell materials apart by
// address.
const MeshMaterial *named(const ModelMaterials &model, const std::string &name) {
    for (const MeshMaterial &material : model.materials) {
        if (material.name == name) {
            return &material;
        }
    }
    return nullptr;
}

// The kind's integer value is the index into the material's images. This reads the file path
// alone; an image the model itself holds is checked through its embedded index instead.
std::string image(const MeshMaterial &material, MaterialKind kind) {
    return material.images[static_cast<int>(kind)].file;
}

// Wood names an image or a factor for each kind, and Plain a diffuse colour alone, so whatever
// leaks from one newmtl block into the next shows up in Plain.
TEST(ModelMaterials, AnObjsMtlGivesEachKindItsFileAndColoursPartByPart) {
    const TempDir dir;
    // The folder is made first, so that wood.png can be written into it.
    std::filesystem::create_directory(dir.path + "/maps");
    // Written on Windows: folders apart by '\'.
    writeFile(dir.path + "/maps/wood.png", "");
    // No other image named here is written to disk, and their paths are still expected below: the
    // loader reports the path whether or not the file is there.
    writeFile(dir.path + "/square.mtl", "newmtl Wood\n"
                                        "Kd 0.5 0.25 1\nd 0.75\nKs 0.1 0.2 0.3\nKe 0.4 0.5 0.6\n"
                                        "map_Kd maps\\wood.png\nmap_Ks shine.png\n"
                                        "norm normals.png\nmap_Ke glow.png\nmap_Ka ao.png\n"
                                        "map_Pr rough.png\nKa 0.7 0.8 0.9\nNs 32\n"
                                        "map_Ns exponent.png\n"
                                        "newmtl Plain\nKd 1 0 0\n");
    writeObjSquare(dir.path + "/square.obj", "square.mtl", {"Wood", "Plain"});
    MeshData mesh;
    ModelMaterials model;
    std::string reason;
    ASSERT_TRUE(loadMeshFile(dir.path + "/square.obj", mesh, reason, &model)) << reason;
    const MeshMaterial *wood = named(model, "Wood");
    const MeshMaterial *plain = named(model, "Plain");
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(plain, nullptr);
    // map_Ka stands behind two rows: ao.png is expected as the occlusion image and as the ambient
    // one. The backslash of maps\wood.png is expected as a forward slash.
    const struct {
        MaterialKind kind;
        std::string file;
    } files[] = {{MaterialKind::diffuse, dir.path + "/maps/wood.png"},
                 {MaterialKind::specular, dir.path + "/shine.png"},
                 {MaterialKind::normal, dir.path + "/normals.png"},
                 {MaterialKind::emissive, dir.path + "/glow.png"},
                 {MaterialKind::occlusion, dir.path + "/ao.png"},
                 {MaterialKind::roughness, dir.path + "/rough.png"},
                 {MaterialKind::ambient, dir.path + "/ao.png"},
                 {MaterialKind::shininess, dir.path + "/exponent.png"}};
    for (const auto &f : files) {
        EXPECT_EQ(image(*wood, f.kind), f.file) << materialKindName(f.kind);
        EXPECT_FALSE(plain->images[static_cast<int>(f.kind)].given()) << materialKindName(f.kind);
    }
    // Copies the four floats into a vector, because comparing the arrays themselves would compare
    // addresses. The fourth is alpha: "d 0.75" gives Wood's diffuse 0.75, and a colour without one
    // gets 1.
    const auto colour = [](const MeshMaterial &material, MaterialKind kind) {
        const float *c = material.colours[static_cast<int>(kind)];
        return std::vector<float>(c, c + 4);
    };
    EXPECT_EQ(colour(*wood, MaterialKind::diffuse), (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));
    EXPECT_EQ(colour(*wood, MaterialKind::specular), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(colour(*wood, MaterialKind::emissive), (std::vector<float>{0.4f, 0.5f, 0.6f, 1.0f}));
    EXPECT_EQ(colour(*plain, MaterialKind::diffuse), (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(colour(*wood, MaterialKind::ambient), (std::vector<float>{0.7f, 0.8f, 0.9f, 1.0f}));
    // Ns is a single number, so the first of the four floats is the one compared.
    EXPECT_EQ(colour(*wood, MaterialKind::shininess)[0], 32.0f);
    // Two parts, one a material, in the order drawn; the library's unused default material
    // is not among the used.
    ASSERT_EQ(mesh.parts.size(), 2u);
    // Compares addresses: a part's material is an index into model.materials, and must lead to the
    // very element that named() found.
    EXPECT_EQ(&model.materials[mesh.parts[0].material], wood);
    EXPECT_EQ(&model.materials[mesh.parts[1].material], plain);
    // The two parts together account for all the indices, so no triangle is lost or counted twice
    // when the mesh is split by material.
    EXPECT_EQ(mesh.parts[0].indexCount + mesh.parts[1].indexCount, mesh.indices.size());
    // model.used runs parallel to model.materials, one flag for each index m.
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
        EXPECT_EQ(model.used[m], &model.materials[m] == wood || &model.materials[m] == plain) << m;
    }
}

// glTF: an image in a data URI or a .glb's buffer is held by the model; a URI names a file,
// its escapes decoded. The base colour factor and the kinds glTF has.
TEST(ModelMaterials, AGltfsImagesAreHeldByItOrNamedByEscapedUris) {
    const TempDir dir;
    // A real PNG of 2 by 2 pixels, hence four colours; its bytes are kept to compare with what the
    // loader holds.
    writeRgbPng(dir.path + "/red.png", 2, 2,
                std::vector<std::array<unsigned char, 3>>(4, {200, 0, 0}));
    const std::vector<unsigned char> png = readBytes(dir.path + "/red.png");
    const std::string materials =
        "{\"name\": \"M\", \"pbrMetallicRoughness\": {\"baseColorFactor\": [0.5, 0.25, 1, 0.75], "
        "\"baseColorTexture\": {\"index\": 0}, \"metallicRoughnessTexture\": {\"index\": 1}}, "
        "\"normalTexture\": {\"index\": 1}, \"occlusionTexture\": {\"index\": 1}, "
        "\"emissiveFactor\": [0.1, 0.2, 0.3]}";
    // Texture 0 takes image 0 and texture 1 takes image 1, so the order in which the images are
    // joined below decides which material slot gets the held one.
    const std::string textures = "{\"source\": 0}, {\"source\": 1}";
    const std::string external = "{\"uri\": \"my%20maps.png\"}";
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        // The binary file's image sits in bufferView 2, where gltfSquare puts the bytes it is
        // given; the text file carries the same bytes as base64.
        const std::string held = binary
                                     ? "{\"bufferView\": 2, \"mimeType\": \"image/png\"}"
                                     : "{\"uri\": \"data:image/png;base64," + base64(png) + "\"}";
        const std::string path = dir.path + (binary ? "/square.glb" : "/square.gltf");
        std::string images = held;
        images += ", ";
        images += external;
        writeBytes(path, gltfSquare(materials, textures, images, false, binary, png));
        MeshData mesh;
        ModelMaterials model;
        std::string reason;
        ASSERT_TRUE(loadMeshFile(path, mesh, reason, &model)) << reason;
        const MeshMaterial *material = named(model, "M");
        ASSERT_NE(material, nullptr);
        const MaterialImage &diffuse = material->images[static_cast<int>(MaterialKind::diffuse)];
        // Asserted before the cast below: a negative index would turn into a huge size_t and read
        // far outside the vector.
        ASSERT_GE(diffuse.embedded, 0);
        // The model holds the image as its encoded PNG bytes, not as decoded pixels, in both
        // formats.
        EXPECT_EQ(model.embedded[static_cast<std::size_t>(diffuse.embedded)], png);
        // glTF's one metallicRoughnessTexture is read as the roughness kind. All three slots use
        // texture 1, whose "my%20maps.png" becomes "my maps.png" beside the model.
        for (const MaterialKind kind :
             {MaterialKind::normal, MaterialKind::occlusion, MaterialKind::roughness}) {
            EXPECT_EQ(image(*material, kind), dir.path + "/my maps.png") << materialKindName(kind);
        }
        EXPECT_FALSE(material->images[static_cast<int>(MaterialKind::specular)].given());
        const float *base = material->colours[static_cast<int>(MaterialKind::diffuse)];
        EXPECT_EQ(std::vector<float>(base, base + 4),
                  (std::vector<float>{0.5f, 0.25f, 1.0f, 0.75f}));
        // emissiveFactor has three numbers, so the fourth float is left out of the comparison.
        const float *glow = material->colours[static_cast<int>(MaterialKind::emissive)];
        EXPECT_EQ(std::vector<float>(glow, glow + 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    }
}

TEST(ModelMaterials, KindsAreNamedAndPathsMadeFromTheModelsFolder) {
    MaterialKind kind = MaterialKind::diffuse;
    // Goes from name to kind and back, so the two functions must agree on each of the eight names.
    for (const char *name : {"diffuse", "normal", "specular", "emissive", "occlusion", "roughness",
                             "ambient", "shininess"}) {
        ASSERT_TRUE(materialKindNamed(name, kind)) << name;
        EXPECT_STREQ(materialKindName(kind), name);
    }
    EXPECT_FALSE(materialKindNamed("albedo", kind));
    // "%20" becomes a space and "%2F" a slash, and the result is joined to the model's folder.
    EXPECT_EQ(materialImagePath("/models/cube.gltf", "a%20b%2Fc.png"), "/models/a b/c.png");
    EXPECT_EQ(materialImagePath("/models/cube.obj", "a%20b.png"), "/models/a%20b.png")
        << "only glTF's names are URIs";
    // An absolute path is kept as it is, and a model named without a folder adds none to its
    // images.
    EXPECT_EQ(materialImagePath("/models/cube.obj", "/textures/t.png"), "/textures/t.png");
    EXPECT_EQ(materialImagePath("cube.gltf", "t.png"), "t.png");
}

} // namespace
