// Fuzz target: @material's lookup. The input's first byte picks the model's format (.obj,
// .gltf or .glb, the ones with materials), the rest is the file, read with its materials; every
// material's images are then found as the viewer finds them (a file beside the model, or one
// the model holds, decoded within limits), and materialImagePath is run on each name's text
// too. Every part must name a material there is, every image held by the model one it holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "inputs/image_file.h"
#include "inputs/mesh_file.h"
#include "inputs/mesh_materials.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const char *const extensions[] = {".obj", ".gltf", ".glb"};
    const std::string path = "/tmp/sv-fuzz-material-" + std::to_string(getpid()) +
                             extensions[data[0] % (sizeof extensions / sizeof *extensions)];
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char *>(data + 1),
                   static_cast<std::streamsize>(size - 1));
    }
    MeshData mesh;
    ModelMaterials materials;
    std::string reason;
    const bool loaded = loadMeshFile(path, mesh, reason, &materials);
    unlink(path.c_str());
    if (!loaded) {
        if (reason.empty()) {
            std::abort();
        }
        return 0;
    }
    if (materials.used.size() != materials.materials.size()) {
        std::abort();
    }
    for (const MeshPart &part : mesh.parts) {
        if (part.material >= materials.materials.size() ||
            std::size_t{part.firstIndex} + part.indexCount > mesh.indices.size()) {
            std::abort();
        }
    }
    ImageLimits limits;
    limits.maxSide = 1024;
    limits.maxBytes = std::size_t{8} << 20;
    for (const MeshMaterial &material : materials.materials) {
        for (const MaterialImage &image : material.images) {
            if (image.embedded >= static_cast<int>(materials.embedded.size())) {
                std::abort();
            }
            if (image.embedded >= 0) {
                const auto &bytes = materials.embedded[static_cast<std::size_t>(image.embedded)];
                DecodedImage decoded;
                std::string why;
                if (!bytes.empty() &&
                    !decodeImage(bytes.data(), bytes.size(), true, limits, decoded, why) &&
                    why.empty()) {
                    std::abort();
                }
            } else if (!image.file.empty()) {
                // The name as a model might write it, relative to a model elsewhere.
                if (materialImagePath("/nowhere/model.gltf", image.file).empty()) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
