// The framing, the smooth normals and the tangents of a model's vertices.
#include "inputs/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

struct Vec3 {
    float x, y, z;
};

Vec3 at(const std::vector<float> &values, std::size_t vertex) {
    return {values[3 * vertex], values[3 * vertex + 1], values[3 * vertex + 2]};
}

void store(std::vector<float> &values, std::size_t vertex, Vec3 v) {
    values[3 * vertex] = v.x;
    values[3 * vertex + 1] = v.y;
    values[3 * vertex + 2] = v.z;
}

Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The unit vector along v, or fallback when v has no length to speak of.
Vec3 normalised(Vec3 v, Vec3 fallback) {
    const float length = std::sqrt(dot(v, v));
    return length > 1e-20f ? v * (1.0f / length) : fallback;
}

// Any unit vector perpendicular to the unit vector n.
Vec3 perpendicular(Vec3 n) {
    const Vec3 axis = std::fabs(n.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return normalised(cross(cross(n, axis), n), Vec3{1, 0, 0});
}

// The bits of each value, one entry per value: compared as integers they order any values,
// NaNs included, and two values are equal exactly when their bits are.
std::vector<std::uint32_t> bitsOf(const std::vector<float> &values) {
    std::vector<std::uint32_t> bits(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // -0 as +0: a seam written "-0.000000" on one side and "0.000000" on the other is
        // one position.
        const float value = values[i] == 0.0f ? 0.0f : values[i];
        std::memcpy(&bits[i], &value, sizeof value);
    }
    return bits;
}

// Appends values[first .. first + n) to out.
template <typename T>
void appendRange(std::vector<T> &out, const std::vector<T> &values, std::size_t first,
                 std::size_t n) {
    out.insert(out.end(), values.data() + first, values.data() + first + n);
}

// Whether the run of `width` entries at vertex a comes before the one at vertex b.
bool comesBefore(const std::uint32_t *keys, std::size_t width, std::size_t a, std::size_t b) {
    return std::lexicographical_compare(keys + width * a, keys + width * (a + 1), keys + width * b,
                                        keys + width * (b + 1));
}

} // namespace

void centreAndScale(MeshData &mesh) {
    const std::size_t count = mesh.vertexCount();
    if (count == 0) {
        return;
    }
    float *p = mesh.positions.data();
    float low[3] = {p[0], p[1], p[2]};
    float high[3] = {p[0], p[1], p[2]};
    for (std::size_t i = 0; i < 3 * count; i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], p[i + k]);
            high[k] = std::max(high[k], p[i + k]);
        }
    }
    // The centre's halves added in double: the sum of two large coordinates can overflow.
    float centre[3];
    for (std::size_t k = 0; k < 3; ++k) {
        centre[k] = static_cast<float>((double(low[k]) + double(high[k])) / 2);
    }
    float farthest = 0.0f;
    for (std::size_t i = 0; i < 3 * count; i += 3) {
        const float x = p[i] - centre[0];
        const float y = p[i + 1] - centre[1];
        const float z = p[i + 2] - centre[2];
        farthest = std::max(farthest, x * x + y * y + z * z);
    }
    farthest = std::sqrt(farthest);
    // A model that is one point is only moved.
    const float scale = farthest > 0.0f ? teapotRadius / farthest : 1.0f;
    for (std::size_t i = 0; i < 3 * count; i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            p[i + k] = (p[i + k] - centre[k]) * scale;
        }
    }
}

void computeSmoothNormals(MeshData &mesh) {
    const std::size_t count = mesh.vertexCount();
    std::vector<float> sums(3 * count, 0.0f);
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t a = mesh.indices[t];
        const std::uint32_t b = mesh.indices[t + 1];
        const std::uint32_t c = mesh.indices[t + 2];
        const Vec3 pa = at(mesh.positions, a);
        // Twice the triangle's area times its normal: larger faces weigh more.
        const Vec3 face = cross(at(mesh.positions, b) - pa, at(mesh.positions, c) - pa);
        for (const std::uint32_t v : {a, b, c}) {
            store(sums, v, at(sums, v) + face);
        }
    }
    // Vertices at the same position share their sums: sort them by position and add up each
    // run of equals. A sort rather than a hash table: half the memory, and no worse in time.
    const std::vector<std::uint32_t> keys = bitsOf(mesh.positions);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    const std::uint32_t *p = keys.data();
    std::sort(order.begin(), order.end(),
              [p](std::uint32_t a, std::uint32_t b) { return comesBefore(p, 3, a, b); });
    mesh.normals.assign(3 * count, 0.0f);
    for (std::size_t start = 0; start < count;) {
        std::size_t end = start + 1;
        Vec3 sum = at(sums, order[start]);
        while (end < count && !comesBefore(p, 3, order[start], order[end])) {
            sum = sum + at(sums, order[end]);
            ++end;
        }
        const Vec3 normal = normalised(sum, Vec3{0, 0, 1});
        for (std::size_t i = start; i < end; ++i) {
            store(mesh.normals, order[i], normal);
        }
        start = end;
    }
}

void computeTangents(MeshData &mesh) {
    const std::size_t count = mesh.vertexCount();
    std::vector<float> tangentSums(3 * count, 0.0f);
    std::vector<float> bitangentSums(3 * count, 0.0f);
    if (!mesh.texcoords.empty()) {
        const std::vector<float> &uv = mesh.texcoords;
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const std::size_t a = mesh.indices[t];
            const std::size_t b = mesh.indices[t + 1];
            const std::size_t c = mesh.indices[t + 2];
            const Vec3 e1 = at(mesh.positions, b) - at(mesh.positions, a);
            const Vec3 e2 = at(mesh.positions, c) - at(mesh.positions, a);
            const float s1 = uv[2 * b] - uv[2 * a];
            const float t1 = uv[2 * b + 1] - uv[2 * a + 1];
            const float s2 = uv[2 * c] - uv[2 * a];
            const float t2 = uv[2 * c + 1] - uv[2 * a + 1];
            const float det = s1 * t2 - s2 * t1;
            if (std::fabs(det) < 1e-20f) {
                continue;
            }
            const float r = 1.0f / det;
            // Along the direction in which s grows, and the one in which t grows.
            const Vec3 tangent = (e1 * t2 - e2 * t1) * r;
            const Vec3 bitangent = (e2 * s1 - e1 * s2) * r;
            for (const std::size_t v : {a, b, c}) {
                store(tangentSums, v, at(tangentSums, v) + tangent);
                store(bitangentSums, v, at(bitangentSums, v) + bitangent);
            }
        }
    }
    mesh.tangents.assign(4 * count, 0.0f);
    mesh.bitangents.assign(3 * count, 0.0f);
    for (std::size_t v = 0; v < count; ++v) {
        const Vec3 n = normalised(at(mesh.normals, v), Vec3{0, 0, 1});
        const Vec3 sum = at(tangentSums, v);
        const Vec3 tangent = normalised(sum - n * dot(n, sum), perpendicular(n));
        // A mirrored mapping turns the bitangent round; w says so, as normal-mapping shaders
        // read it (bitangent = cross(normal, tangent.xyz) * tangent.w).
        const bool own = mesh.handedness.size() == count;
        const float handedness = own ? mesh.handedness[v]
                                 : dot(cross(n, tangent), at(bitangentSums, v)) < 0.0f ? -1.0f
                                                                                       : 1.0f;
        mesh.tangents[4 * v] = tangent.x;
        mesh.tangents[4 * v + 1] = tangent.y;
        mesh.tangents[4 * v + 2] = tangent.z;
        mesh.tangents[4 * v + 3] = handedness;
        store(mesh.bitangents, v, cross(n, tangent) * handedness);
    }
}

void joinIdenticalVertices(MeshData &mesh) {
    const std::size_t count = mesh.vertexCount();
    const std::vector<std::uint32_t> positions = bitsOf(mesh.positions);
    const std::vector<std::uint32_t> normals = bitsOf(mesh.normals);
    const std::vector<std::uint32_t> texcoords = bitsOf(mesh.texcoords);
    std::vector<std::uint32_t> keys;
    keys.reserve(positions.size() + normals.size() + texcoords.size());
    for (std::size_t v = 0; v < count; ++v) {
        appendRange(keys, positions, 3 * v, 3);
        if (!normals.empty()) {
            appendRange(keys, normals, 3 * v, 3);
        }
        if (!texcoords.empty()) {
            appendRange(keys, texcoords, 2 * v, 2);
        }
    }
    const std::size_t used = keys.size() / std::max<std::size_t>(count, 1);
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    const std::uint32_t *k = keys.data();
    std::sort(order.begin(), order.end(),
              [k, used](std::uint32_t a, std::uint32_t b) { return comesBefore(k, used, a, b); });
    MeshData joined;
    std::vector<std::uint32_t> newIndex(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t v = order[i];
        if (i == 0 || comesBefore(k, used, order[i - 1], v)) {
            appendRange(joined.positions, mesh.positions, 3 * v, 3);
            if (!mesh.normals.empty()) {
                appendRange(joined.normals, mesh.normals, 3 * v, 3);
            }
            if (!mesh.texcoords.empty()) {
                appendRange(joined.texcoords, mesh.texcoords, 2 * v, 2);
            }
        }
        newIndex[v] = static_cast<std::uint32_t>(joined.vertexCount() - 1);
    }
    for (const std::uint32_t index : mesh.indices) {
        joined.indices.push_back(newIndex[index]);
    }
    mesh = std::move(joined);
}

void fillZeroNormals(MeshData &mesh) {
    const std::size_t count = mesh.vertexCount();
    const auto isZero = [&](std::size_t v) {
        const Vec3 n = at(mesh.normals, v);
        return !(dot(n, n) > 1e-24f);
    };
    bool any = false;
    for (std::size_t v = 0; v < count && !any; ++v) {
        any = isZero(v);
    }
    if (!any) {
        return;
    }
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::size_t a = mesh.indices[t];
        const std::size_t b = mesh.indices[t + 1];
        const std::size_t c = mesh.indices[t + 2];
        const Vec3 pa = at(mesh.positions, a);
        const Vec3 face = normalised(cross(at(mesh.positions, b) - pa, at(mesh.positions, c) - pa),
                                     Vec3{0, 0, 1});
        for (const std::size_t v : {a, b, c}) {
            if (isZero(v)) {
                store(mesh.normals, v, face);
            }
        }
    }
}
