// Fuzz target: loading a model file, from the viewer's own header checks through the library's
// import to the arrays and what is computed on them. The input's first byte picks the format
// (the name's extension, which decides the reader), the rest is the file.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "inputs/mesh_file.h"
#include "inputs/mesh_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const char *const extensions[] = {".obj", ".ply", ".stl", ".gltf", ".glb"};
    const std::string path = "/tmp/sv-fuzz-mesh-" + std::to_string(getpid()) +
                             extensions[data[0] % (sizeof extensions / sizeof *extensions)];
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data + 1),
                   static_cast<std::streamsize>(size - 1));
    }
    MeshData mesh;
    std::string reason;
    const bool loaded = loadMeshFile(path, mesh, reason);
    unlink(path.c_str());
    if (!loaded) {
        if (reason.empty()) {
            std::abort(); // every failure says why
        }
        return 0;
    }
    // What the drawing relies on: whole triangles of vertices that exist, every array one
    // entry a vertex.
    const std::size_t vertices = mesh.vertexCount();
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0 ||
        mesh.normals.size() != 3 * vertices ||
        (!mesh.texcoords.empty() && mesh.texcoords.size() != 2 * vertices) ||
        (!mesh.colours.empty() && mesh.colours.size() != 4 * vertices) ||
        vertices > maxMeshVertices || mesh.indices.size() / 3 > maxMeshTriangles) {
        std::abort();
    }
    for (const std::uint32_t index : mesh.indices) {
        if (index >= vertices) {
            std::abort();
        }
    }
    centreAndScale(mesh);
    computeTangents(mesh);
    if (mesh.tangents.size() != 4 * vertices || mesh.bitangents.size() != 3 * vertices) {
        std::abort();
    }
    return 0;
}
