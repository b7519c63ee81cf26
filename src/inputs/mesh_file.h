// Reads a model file (Wavefront OBJ, PLY, STL, glTF 2.0) into the viewer's vertex arrays,
// within limits that bound the memory a file can make the viewer use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "inputs/mesh_data.h"
#include "inputs/mesh_materials.h"

// The largest model file read, in bytes: a binary STL of 5 million triangles. A file's size
// bounds what the library builds from it, a few times the file.
constexpr std::uintmax_t maxMeshFileBytes = std::uintmax_t{256} << 20;
// The most vertices and triangles a model may have once read: 16 Mi each, the arrays then
// take at most about 1 GiB (each vertex 28 to 60 bytes, each triangle 12).
constexpr std::size_t maxMeshVertices = std::size_t{1} << 24;
constexpr std::size_t maxMeshTriangles = std::size_t{1} << 24;

// Whether the name's extension is one of the formats read (.obj, .ply, .stl, .gltf, .glb, in
// any case).
bool isMeshFileName(const std::string &path);

// Reads the model at path: every triangle of every mesh (of glTF's default scene, with its
// node transforms), its normals (smooth ones computed when it has none), texture coordinates
// and vertex colours when it has them. Neither centred nor scaled. Returns false with reason
// set (one line, no file name: "No such file or directory", "empty file", ...) when the file
// cannot be read, is of an unknown format, is corrupt, holds no triangle or is beyond a limit.
// With materials, the model's materials too, the triangles in mesh.parts by material; a part
// whose material the file lacks names one past the file's, which has no textures.
bool loadMeshFile(const std::string &path, MeshData &mesh, std::string &reason,
                  ModelMaterials *materials = nullptr);
