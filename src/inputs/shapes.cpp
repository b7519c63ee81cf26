// The shapes --mesh names, made as indexed triangles.
#include "inputs/shapes.h"

#include <cmath>

#include "inputs/mesh_geometry.h"

namespace {

constexpr float pi = 3.14159265358979f;

struct Named {
    const char *name;
    Shape shape;
};
const Named names[] = {{"teapot", Shape::teapot}, {"sphere", Shape::sphere}, {"cube", Shape::cube},
                       {"torus", Shape::torus},   {"plane", Shape::plane},   {"quad", Shape::quad}};

void addVertex(MeshData &mesh, float x, float y, float z, float nx, float ny, float nz, float s,
               float t) {
    mesh.positions.insert(mesh.positions.end(), {x, y, z});
    mesh.normals.insert(mesh.normals.end(), {nx, ny, nz});
    mesh.texcoords.insert(mesh.texcoords.end(), {s, t});
}

// A grid of (columns + 1) x (rows + 1) vertices already added from first, row by row, as
// two counter-clockwise triangles a cell.
void addGrid(MeshData &mesh, std::uint32_t first, std::uint32_t columns, std::uint32_t rows) {
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < columns; ++c) {
            const std::uint32_t a = first + r * (columns + 1) + c;
            const std::uint32_t b = a + 1;
            const std::uint32_t d = a + columns + 1;
            const std::uint32_t e = d + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, e, a, e, d});
        }
    }
}

// s round the y axis from -z, t from the south pole to the north.
MeshData sphere() {
    MeshData mesh;
    const std::uint32_t slices = 64;
    const std::uint32_t stacks = 32;
    for (std::uint32_t j = 0; j <= stacks; ++j) {
        const float t = static_cast<float>(j) / stacks;
        const float polar = pi * (1.0f - t);
        for (std::uint32_t i = 0; i <= slices; ++i) {
            const float s = static_cast<float>(i) / slices;
            const float azimuth = 2.0f * pi * s;
            const float nx = -std::sin(polar) * std::sin(azimuth);
            const float ny = std::cos(polar);
            const float nz = -std::sin(polar) * std::cos(azimuth);
            addVertex(mesh, teapotRadius * nx, teapotRadius * ny, teapotRadius * nz, nx, ny, nz, s,
                      t);
        }
    }
    addGrid(mesh, 0, slices, stacks);
    return mesh;
}

// Six faces of four vertices of their own, so that each face keeps its normal.
MeshData cube() {
    MeshData mesh;
    const float h = teapotRadius / std::sqrt(3.0f);
    // Each face: its normal, and the directions in which s and t grow on it.
    const float faces[6][3][3] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    for (const auto &face : faces) {
        const auto first = static_cast<std::uint32_t>(mesh.vertexCount());
        for (int corner = 0; corner < 4; ++corner) {
            const float s = corner == 1 || corner == 2 ? 1.0f : 0.0f;
            const float t = corner >= 2 ? 1.0f : 0.0f;
            float p[3];
            for (int k = 0; k < 3; ++k) {
                p[k] = h * (face[0][k] + (2 * s - 1) * face[1][k] + (2 * t - 1) * face[2][k]);
            }
            addVertex(mesh, p[0], p[1], p[2], face[0][0], face[0][1], face[0][2], s, t);
        }
        mesh.indices.insert(mesh.indices.end(),
                            {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    return mesh;
}

// A ring in the plane z = 0, facing the camera as the plane does, so that the hole shows
// through most of the spin: the ring's radius is 3/4 of the whole, the tube's 1/4; s runs
// along the ring and t round the tube.
MeshData torus() {
    MeshData mesh;
    const float ring = 0.75f * teapotRadius;
    const float tube = 0.25f * teapotRadius;
    const std::uint32_t segments = 64;
    const std::uint32_t sides = 32;
    for (std::uint32_t j = 0; j <= sides; ++j) {
        const float t = static_cast<float>(j) / sides;
        const float around = 2.0f * pi * t;
        for (std::uint32_t i = 0; i <= segments; ++i) {
            const float s = static_cast<float>(i) / segments;
            const float along = 2.0f * pi * s;
            const float nx = std::cos(around) * std::cos(along);
            const float ny = std::cos(around) * std::sin(along);
            const float nz = std::sin(around);
            addVertex(mesh, ring * std::cos(along) + tube * nx, ring * std::sin(along) + tube * ny,
                      tube * nz, nx, ny, nz, s, t);
        }
    }
    addGrid(mesh, 0, segments, sides);
    return mesh;
}

// A square in z = 0 facing +z (the camera, unrotated), of half side h.
MeshData square(float h) {
    MeshData mesh;
    for (int corner = 0; corner < 4; ++corner) {
        const float s = corner == 1 || corner == 2 ? 1.0f : 0.0f;
        const float t = corner >= 2 ? 1.0f : 0.0f;
        addVertex(mesh, h * (2 * s - 1), h * (2 * t - 1), 0.0f, 0.0f, 0.0f, 1.0f, s, t);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

} // namespace

bool shapeNamed(const std::string &word, Shape &shape) {
    for (const Named &named : names) {
        if (word == named.name) {
            shape = named.shape;
            return true;
        }
    }
    return false;
}

const char *shapeNames() {
    return "teapot, sphere, cube, torus, plane, quad";
}

MeshData shapeMesh(Shape shape) {
    switch (shape) {
    case Shape::sphere:
        return sphere();
    case Shape::cube:
        return cube();
    case Shape::torus:
        return torus();
    case Shape::plane:
        return square(teapotRadius / std::sqrt(2.0f));
    case Shape::quad:
        return square(1.0f);
    case Shape::teapot:
        break;
    }
    return MeshData();
}
