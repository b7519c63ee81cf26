// The vertex data of one model as the viewer draws it: separate arrays, one entry a vertex,
// and triangles as indices into them. Plain data, shared by the loader, the shapes, the
// geometry helpers and the drawing.
#pragma once

#include <cstdint>
#include <vector>

struct MeshData {
    std::vector<float> positions;       // x, y, z
    std::vector<float> normals;         // x, y, z; empty until the file's or computed ones are set
    std::vector<float> texcoords;       // s, t; empty when the model has none (they read 0, 0)
    std::vector<std::uint8_t> colours;  // r, g, b, a; empty when the model has none (white)
    std::vector<float> tangents;        // x, y, z; computed only when a shader asks for them
    std::vector<float> bitangents;      // x, y, z
    std::vector<std::uint32_t> indices; // three a triangle

    std::size_t vertexCount() const { return positions.size() / 3; }
};
