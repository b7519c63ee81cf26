// The vertex data of one model as the viewer draws it: separate arrays, one entry a vertex,
// and triangles as indices into them. Plain data, shared by the loader, the shapes, the
// geometry helpers and the drawing.
#pragma once

#include <cstdint>
#include <vector>

// A run of triangles drawn with one of the model's materials.
struct MeshPart {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    unsigned material = 0;
};

struct MeshData {
    std::vector<float> positions;      // x, y, z
    std::vector<float> normals;        // x, y, z; empty until the file's or computed ones are set
    std::vector<float> texcoords;      // s, t; empty when the model has none (they read 0, 0)
    std::vector<std::uint8_t> colours; // r, g, b, a; empty when the model has none (white)
    std::vector<float> tangents;       // x, y, z, w (handedness); computed only when asked for
    std::vector<float> bitangents;     // x, y, z
    // The file's own tangent frames' handedness, 1 or -1 a vertex (glTF's TANGENT w); empty
    // where the file has none, and the texture coordinates tell it.
    std::vector<float> handedness;
    std::vector<std::uint32_t> indices; // three a triangle
    // The triangles by material, in the order of indices; empty: all of them, one material.
    std::vector<MeshPart> parts;

    std::size_t vertexCount() const { return positions.size() / 3; }
};
