// Reads model files through Debian's assimp, which covers all four formats (PLY included,
// which no other Debian library reads), and copies what it read into the viewer's arrays.
//
// No post-processing is asked of the library: its vertex joining costs a binary STL of a
// million triangles 16 times the time and 8 times the memory of the import itself, its normal
// generation as much, and its triangulation aborts on some corrupt files (an assertion left
// on in Debian's build). The viewer does the few things it needs itself: polygons become fans
// here, normals and tangents are computed in mesh_geometry.h. PLY files and the headers of binary
// STL files are checked here first, because the library trusts the counts they claim and sizes its
// arrays by them (a file of a few bytes could otherwise make it reserve memory for billions of
// vertices), and trusts a PLY file's face indices (ply_check.h).
#include "inputs/mesh_file.h"

#include <assimp/BaseImporter.h>
#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <sstream>
#include <system_error>
#include <vector>

#include "inputs/mesh_geometry.h"
#include "inputs/mesh_materials.h"
#include "inputs/ply_check.h"
#include "base/utf8_path.h"

namespace {

namespace fs = std::filesystem;

std::string lowerExtension(const std::string &path) {
    std::string extension = filePath(path).extension().u8string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string countText(std::uintmax_t count) {
    return std::to_string(count);
}

// A binary STL's header: 80 bytes, the triangle count, then 50 bytes a triangle. A file
// beginning with "solid" may be either kind; it is binary when its size fits its count.
bool checkStlHeader(std::FILE *file, std::uintmax_t fileSize, std::string &reason) {
    unsigned char header[84];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        return true; // too short to be binary: the library says what it makes of it
    }
    const std::uint32_t count =
        header[80] | (header[81] << 8) | (header[82] << 16) | (std::uint32_t{header[83]} << 24);
    const bool binarySize = 84 + std::uintmax_t{50} * count == fileSize;
    if (std::memcmp(header, "solid", 5) == 0 && !binarySize) {
        return true; // ASCII: its size bounds what it holds
    }
    if (!binarySize && 84 + std::uintmax_t{50} * count > fileSize) {
        reason = "corrupt STL file: it claims " + countText(count) + " triangles, more than its " +
                 countText(fileSize) + " bytes can hold";
        return false;
    }
    if (count > maxMeshTriangles) {
        reason = "the file claims " + countText(count) + " triangles, more than the limit of " +
                 countText(maxMeshTriangles);
        return false;
    }
    return true;
}

// What can be said about the file before the library reads it.
bool checkFile(const std::string &path, std::string &reason) {
    std::error_code error;
    const fs::file_status status = fs::status(filePath(path), error);
    if (error) {
        reason = error.value() == ENOENT ? std::strerror(ENOENT) : error.message();
        return false;
    }
    if (!fs::is_regular_file(status)) {
        reason = "not a regular file";
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        return false;
    }
    const std::uintmax_t size = fs::file_size(filePath(path), error);
    bool fine = true;
    if (error) {
        reason = error.message();
        fine = false;
    } else if (size == 0) {
        reason = "empty file";
        fine = false;
    } else if (size > maxMeshFileBytes) {
        reason =
            "larger than " + countText(maxMeshFileBytes >> 20) + " MiB, the limit for a model file";
        fine = false;
    } else if (!isMeshFileName(path)) {
        const std::string extension = lowerExtension(path);
        reason = "unknown model format" +
                 (extension.empty() ? std::string(" (no extension)") : " '" + extension + "'") +
                 ": reads OBJ (.obj), PLY (.ply), STL (.stl) and glTF 2.0 (.gltf, .glb)";
        fine = false;
    } else if (lowerExtension(path) == ".ply") {
        fine = checkPlyFile(file, reason);
    } else if (lowerExtension(path) == ".stl") {
        fine = checkStlHeader(file, size, reason);
    }
    std::fclose(file);
    return fine;
}

struct Gathered {
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    bool allNormals = true;
    // Whether every mesh has the file's own tangents and bitangents (glTF's TANGENT).
    bool allTangents = true;
    bool anyTexcoords = false;
    bool anyColours = false;
};

// Counts what the meshes placed by the scene's nodes hold, visiting each placement.
void gatherCounts(const aiScene &scene, const aiNode &node, Gathered &counts, int depth) {
    if (depth > 256) {
        return; // a node tree deeper than any real one; glTF's are a few levels
    }
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        if (node.mMeshes[m] >= scene.mNumMeshes) {
            continue;
        }
        const aiMesh &mesh = *scene.mMeshes[node.mMeshes[m]];
        if (!mesh.HasPositions() || !mesh.HasFaces()) {
            continue;
        }
        counts.vertices += mesh.mNumVertices;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const unsigned corners = mesh.mFaces[f].mNumIndices;
            counts.triangles += corners >= 3 ? corners - 2 : 0;
        }
        counts.allNormals = counts.allNormals && mesh.HasNormals();
        counts.allTangents = counts.allTangents && mesh.HasTangentsAndBitangents();
        counts.anyTexcoords = counts.anyTexcoords || mesh.HasTextureCoords(0);
        counts.anyColours = counts.anyColours || mesh.HasVertexColors(0);
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        gatherCounts(scene, *node.mChildren[c], counts, depth + 1);
    }
}

std::uint8_t colourByte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The triangles from start to the end of the indices, drawn with material: one more part, or
// the last one longer when it has the same material.
void addPart(MeshData &out, std::uint32_t start, unsigned material) {
    const auto end = static_cast<std::uint32_t>(out.indices.size());
    if (end == start) {
        return;
    }
    if (!out.parts.empty() && out.parts.back().material == material &&
        out.parts.back().firstIndex + out.parts.back().indexCount == start) {
        out.parts.back().indexCount += end - start;
        return;
    }
    out.parts.push_back({start, end - start, material});
}

void copyNode(const aiScene &scene, const aiNode &node, const aiMatrix4x4 &parent,
              const Gathered &counts, MeshData &out, int depth) {
    if (depth > 256) {
        return;
    }
    const aiMatrix4x4 transform = parent * node.mTransformation;
    const bool identity = transform.IsIdentity();
    // Normals go through the inverse transpose, so that a non-uniform scale keeps them
    // perpendicular to their surface.
    aiMatrix3x3 normalTransform(transform);
    normalTransform.Inverse().Transpose();
    for (unsigned m = 0; m < node.mNumMeshes; ++m) {
        if (node.mMeshes[m] >= scene.mNumMeshes) {
            continue;
        }
        const aiMesh &mesh = *scene.mMeshes[node.mMeshes[m]];
        if (!mesh.HasPositions() || !mesh.HasFaces()) {
            continue;
        }
        const auto first = static_cast<std::uint32_t>(out.vertexCount());
        const auto partStart = static_cast<std::uint32_t>(out.indices.size());
        const std::size_t count = mesh.mNumVertices;
        // Placed as they are (most files) the positions and normals are copied whole: a
        // binary STL of a million triangles has three million corners.
        static_assert(sizeof(aiVector3D) == 3 * sizeof(float), "three floats a vector");
        const auto copyVectors = [&](std::vector<float> &to, const aiVector3D *from) {
            // Inserted from the floats themselves rather than resized and copied into: the
            // zeros a resize writes first cost as much again.
            const auto *values = reinterpret_cast<const float *>(from);
            to.insert(to.end(), values, values + 3 * count);
        };
        if (identity) {
            copyVectors(out.positions, mesh.mVertices);
            if (counts.allNormals) {
                copyVectors(out.normals, mesh.mNormals);
            }
        } else {
            for (std::size_t v = 0; v < count; ++v) {
                const aiVector3D p = transform * mesh.mVertices[v];
                out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
                if (counts.allNormals) {
                    aiVector3D n = normalTransform * mesh.mNormals[v];
                    n.NormalizeSafe();
                    out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
                }
            }
        }
        // The handedness of the file's own tangent frame, after the node's transform (a
        // mirroring transform turns it round): its bitangent against cross(normal, tangent).
        const aiMatrix3x3 frameTransform(transform);
        for (std::size_t v = 0; counts.allTangents && counts.allNormals && v < count; ++v) {
            const aiVector3D n = normalTransform * mesh.mNormals[v];
            const aiVector3D t = frameTransform * mesh.mTangents[v];
            const aiVector3D b = frameTransform * mesh.mBitangents[v];
            out.handedness.push_back((n ^ t) * b < 0.0f ? -1.0f : 1.0f);
        }
        for (std::size_t v = 0; counts.anyTexcoords && v < count; ++v) {
            const aiVector3D t =
                mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][v] : aiVector3D(0, 0, 0);
            out.texcoords.insert(out.texcoords.end(), {t.x, t.y});
        }
        for (std::size_t v = 0; counts.anyColours && v < count; ++v) {
            const aiColor4D c =
                mesh.HasVertexColors(0) ? mesh.mColors[0][v] : aiColor4D(1, 1, 1, 1);
            out.colours.insert(out.colours.end(), {colourByte(c.r), colourByte(c.g),
                                                   colourByte(c.b), colourByte(c.a)});
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace &face = mesh.mFaces[f];
            // Points and lines have no surface to draw; a polygon is cut into a fan of
            // triangles from its first corner, which is right for the convex ones models hold.
            const auto corner = [&](unsigned k) {
                return first + (face.mIndices[k] < mesh.mNumVertices ? face.mIndices[k] : 0);
            };
            for (unsigned k = 2; k < face.mNumIndices; ++k) {
                out.indices.insert(out.indices.end(), {corner(0), corner(k - 1), corner(k)});
            }
        }
        addPart(out, partStart, mesh.mMaterialIndex);
    }
    for (unsigned c = 0; c < node.mNumChildren; ++c) {
        copyNode(scene, *node.mChildren[c], transform, counts, out, depth + 1);
    }
}

// The files the library opens for a model: the model itself, and the buffers a glTF file
// names, which may be any path. Only regular files within the size limit: a FIFO would hold
// the viewer for ever, a device or a huge file fill its memory. The library's interface for
// this is a class to derive from, so this is one.
struct RegularFilesOnly : Assimp::DefaultIOSystem {
    static bool allowed(const char *file) {
        std::error_code error;
        const fs::path path = filePath(file);
        return fs::is_regular_file(path, error) && fs::file_size(path, error) <= maxMeshFileBytes &&
               !error;
    }
    // The library's own test opens the file, which for a FIFO waits for a writer.
    bool Exists(const char *file) const override { return allowed(file); }
    Assimp::IOStream *Open(const char *file, const char *mode) override {
        return allowed(file) ? Assimp::DefaultIOSystem::Open(file, mode) : nullptr;
    }
};

const char *formatName(const std::string &path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".obj") {
        return "OBJ";
    }
    if (extension == ".ply") {
        return "PLY";
    }
    if (extension == ".stl") {
        return "STL";
    }
    return "glTF";
}

bool importInto(const std::string &path, MeshData &mesh, ModelMaterials *materials,
                std::string &reason) {
    Assimp::Importer importer;
    // The importer deletes its handler.
    importer.SetIOHandler(new RegularFilesOnly);
    // Only the reader the name's extension picks. A file its reader turns down would otherwise
    // go to every reader that recognises its first bytes, past the checks made here for its
    // own format (a ".gltf" file that begins "ply" reaches the PLY reader, unchecked).
    const std::string extension = lowerExtension(path).substr(1);
    std::vector<Assimp::BaseImporter *> others;
    for (size_t i = 0; i < importer.GetImporterCount(); ++i) {
        const aiImporterDesc *info = importer.GetImporterInfo(i);
        std::istringstream names(info != nullptr ? info->mFileExtensions : "");
        bool reads = false;
        for (std::string name; names >> name;) {
            reads = reads || name == extension;
        }
        if (!reads) {
            others.push_back(importer.GetImporter(i));
        }
    }
    for (Assimp::BaseImporter *other : others) {
        // An unregistered reader is the caller's to delete.
        if (importer.UnregisterLoader(other) == aiReturn_SUCCESS) {
            delete other;
        }
    }
    const aiScene *scene = importer.ReadFile(path, 0);
    if (scene == nullptr || scene->mRootNode == nullptr) {
        std::string message = importer.GetErrorString();
        std::replace(message.begin(), message.end(), '\n', ' ');
        while (!message.empty() && (message.back() == ' ' || message.back() == '.')) {
            message.pop_back();
        }
        reason = std::string("corrupt ") + formatName(path) + " file" +
                 (message.empty() ? std::string() : ": " + message);
        return false;
    }
    Gathered counts;
    gatherCounts(*scene, *scene->mRootNode, counts, 0);
    if (counts.triangles == 0) {
        reason = "no triangles in the model";
        return false;
    }
    if (counts.vertices > maxMeshVertices || counts.triangles > maxMeshTriangles) {
        reason = countText(counts.vertices) + " vertices and " + countText(counts.triangles) +
                 " triangles, more than the limit of " + countText(maxMeshVertices) + " each";
        return false;
    }
    mesh = MeshData();
    mesh.positions.reserve(3 * counts.vertices);
    if (counts.allNormals) {
        mesh.normals.reserve(3 * counts.vertices);
    }
    if (counts.anyTexcoords) {
        mesh.texcoords.reserve(2 * counts.vertices);
    }
    if (counts.anyColours) {
        mesh.colours.reserve(4 * counts.vertices);
    }
    mesh.indices.reserve(3 * counts.triangles);
    copyNode(*scene, *scene->mRootNode, aiMatrix4x4(), counts, mesh, 0);
    // A part that names a material the scene lacks reads as one without textures.
    for (MeshPart &part : mesh.parts) {
        if (part.material >= scene->mNumMaterials) {
            part.material = scene->mNumMaterials;
        }
    }
    if (materials != nullptr) {
        readMaterials(*scene, path, *materials);
        if (materials->materials.size() < scene->mNumMaterials + 1U) {
            materials->materials.resize(scene->mNumMaterials + 1U);
        }
        materials->used.assign(materials->materials.size(), false);
        for (const MeshPart &part : mesh.parts) {
            materials->used[part.material] = true;
        }
    }
    return true;
}

} // namespace

bool isMeshFileName(const std::string &path) {
    const std::string extension = lowerExtension(path);
    const char *const known[] = {".obj", ".ply", ".stl", ".gltf", ".glb"};
    return std::any_of(std::begin(known), std::end(known),
                       [&](const char *name) { return extension == name; });
}

bool loadMeshFile(const std::string &path, MeshData &mesh, std::string &reason,
                  ModelMaterials *materials) {
    if (!checkFile(path, reason)) {
        return false;
    }
    try {
        MeshData loaded;
        ModelMaterials read;
        if (!importInto(path, loaded, materials != nullptr ? &read : nullptr, reason)) {
            return false;
        }
        if (loaded.normals.empty()) {
            computeSmoothNormals(loaded);
        } else {
            fillZeroNormals(loaded);
        }
        mesh = std::move(loaded);
        if (materials != nullptr) {
            *materials = std::move(read);
        }
    } catch (const std::bad_alloc &) {
        reason = "out of memory reading the model";
        return false;
    }
    return true;
}
