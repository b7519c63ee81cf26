// Models with materials for the tests.
#include "model_writers.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// Copies the four bytes as they lie in memory, so the output has glTF's little-endian order when
// the machine has it too.
void putFloat(std::vector<unsigned char> &out, float value) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    out.insert(out.end(), bytes, bytes + 4);
}

// Shifts the lowest byte out first, so the order does not depend on the machine: 12 becomes 12, 0,
// 0, 0.
void put32(std::vector<unsigned char> &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xffU));
    }
}

} // namespace

// Packs three bytes into 24 bits and writes them as four digits of 6 bits. In a short last group
// the missing bytes count as zero and their digits become '='. The single byte 0xff makes the
// chunk 0xff0000, whose first digits are 63 and 48, so the text is "/w==". No bytes give an empty
// text.
std::string base64(const std::vector<unsigned char> &bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
                                    (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                    (i + 2 < bytes.size() ? bytes[i + 2] : 0U);
        text += digits[(chunk >> 18) & 63U];
        text += digits[(chunk >> 12) & 63U];
        text += i + 1 < bytes.size() ? digits[(chunk >> 6) & 63U] : '=';
        text += i + 2 < bytes.size() ? digits[chunk & 63U] : '=';
    }
    return text;
}

// materials needs at least one name; names after the second are not used.
void writeObjSquare(const std::string &path, const std::string &mtl,
                    const std::vector<std::string> &materials) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!mtl.empty()) {
        out << "mtllib " << mtl << "\n";
    }
    // Three columns of vertices: x = -1, 0, 1; the texture coordinates follow x and y.
    for (const int y : {-1, 1}) {
        // Each position is followed by its texture coordinate, so both lists share their numbering
        // and a corner can be written n/n. Vertex 5 is x = 0, y = 1, with coordinate 0.5 1.
        for (const int x : {-1, 0, 1}) {
            out << "v " << x << " " << y << " 0\nvt " << (x + 1) / 2.0 << " " << (y + 1) / 2.0
                << "\n";
        }
    }
    out << "vn 0 0 1\n";
    // Vertices 1 2 3 along the bottom, 4 5 6 along the top.
    out << "usemtl " << materials[0] << "\n";
    // The whole square needs just its corners 1, 3, 6 and 4; the middle vertices 2 and 5 stay in
    // the file unused. All triangles run counter-clockwise seen from +z, which agrees with the
    // normal.
    if (materials.size() == 1) {
        out << "f 1/1/1 3/3/1 6/6/1\nf 1/1/1 6/6/1 4/4/1\n";
        return;
    }
    out << "f 1/1/1 2/2/1 5/5/1\nf 1/1/1 5/5/1 4/4/1\n";
    out << "usemtl " << materials[1] << "\n";
    out << "f 2/2/1 3/3/1 6/6/1\nf 2/2/1 6/6/1 5/5/1\n";
}

// The buffer is built first, because the JSON states its length and the offsets within it. The
// JSON then becomes the whole file, or the first chunk of a .glb.
std::vector<unsigned char> gltfSquare(const std::string &materials, const std::string &textures,
                                      const std::string &images, bool halves, bool binary,
                                      const std::vector<unsigned char> &image) {
    // Six vertices (three columns, two rows), positions then texture coordinates, then the
    // triangles' indices, 16 bits each.
    std::vector<unsigned char> buffer;
    // Six positions of three floats take 72 bytes, and the six texture coordinates after them 48,
    // so the indices start at byte 120. The views below have these numbers written out and must
    // change with the layout.
    for (const int y : {-1, 1}) {
        for (const int x : {-1, 0, 1}) {
            putFloat(buffer, static_cast<float>(x));
            putFloat(buffer, static_cast<float>(y));
            putFloat(buffer, 0.0f);
        }
    }
    for (const int y : {-1, 1}) {
        for (const int x : {-1, 0, 1}) {
            // glTF's t runs down the image: its first row is at t = 0.
            putFloat(buffer, static_cast<float>(x + 1) / 2.0f);
            putFloat(buffer, static_cast<float>(1 - y) / 2.0f);
        }
    }
    // Vertices count from 0 here: 0 1 2 along the bottom, 3 4 5 along the top.
    const std::uint16_t left[6] = {0, 1, 4, 0, 4, 3};
    const std::uint16_t right[6] = {1, 2, 5, 1, 5, 4};
    const std::uint16_t whole[6] = {0, 2, 5, 0, 5, 3};
    const auto putIndices = [&](const std::uint16_t(&indices)[6]) {
        for (const std::uint16_t index : indices) {
            buffer.push_back(static_cast<unsigned char>(index & 0xffU));
            buffer.push_back(static_cast<unsigned char>(index >> 8));
        }
    };
    // Both halves' indices lie one after the other in a single view, 12 bytes each.
    putIndices(halves ? left : whole);
    if (halves) {
        putIndices(right);
    }
    // Taken before the image is added, as this is the image's offset: 132 bytes, or 144 with
    // halves.
    const std::size_t geometry = buffer.size();
    if (binary && !image.empty()) {
        buffer.insert(buffer.end(), image.begin(), image.end());
    }
    // A .glb chunk's length must be a multiple of 4. The padding counts in the buffer's length but
    // not in the image's view.
    while (buffer.size() % 4 != 0) {
        buffer.push_back(0);
    }
    // A .glb's buffer has no uri, which is how it refers to the binary chunk.
    const std::string bufferJson =
        binary ? "{\"byteLength\": " + std::to_string(buffer.size()) + "}"
               : "{\"byteLength\": " + std::to_string(buffer.size()) +
                     ", \"uri\": \"data:application/octet-stream;base64," + base64(buffer) + "\"}";
    std::string views = "{\"buffer\": 0, \"byteOffset\": 0, \"byteLength\": 72}, "
                        "{\"buffer\": 0, \"byteOffset\": 72, \"byteLength\": 48}, "
                        "{\"buffer\": 0, \"byteOffset\": 120, \"byteLength\": " +
                        std::to_string(halves ? 24 : 12) + "}";
    if (binary && !image.empty()) {
        // The image takes view 2, where callers expect it, which moves the indices to view 3
        // although they come earlier in the buffer.
        views = "{\"buffer\": 0, \"byteOffset\": 0, \"byteLength\": 72}, "
                "{\"buffer\": 0, \"byteOffset\": 72, \"byteLength\": 48}, "
                "{\"buffer\": 0, \"byteOffset\": " +
                std::to_string(geometry) + ", \"byteLength\": " + std::to_string(image.size()) +
                "}, {\"buffer\": 0, \"byteOffset\": 120, \"byteLength\": " +
                std::to_string(halves ? 24 : 12) + "}";
    }
    const int indexView = binary && !image.empty() ? 3 : 2;
    // first counts indices of two bytes: the second half starts at index 6, which is byte 12 of
    // the view. 5123 is glTF's code for unsigned 16-bit values.
    const auto indexAccessor = [&](int first) {
        return "{\"bufferView\": " + std::to_string(indexView) +
               ", \"byteOffset\": " + std::to_string(first * 2) +
               ", \"componentType\": 5123, \"count\": 6, \"type\": \"SCALAR\"}";
    };
    std::string primitives = "{\"attributes\": {\"POSITION\": 0, \"TEXCOORD_0\": 1}, "
                             "\"indices\": 2, \"material\": 0}";
    std::string accessors =
        "{\"bufferView\": 0, \"componentType\": 5126, \"count\": 6, \"type\": \"VEC3\", "
        "\"min\": [-1, -1, 0], \"max\": [1, 1, 0]}, "
        "{\"bufferView\": 1, \"componentType\": 5126, \"count\": 6, \"type\": \"VEC2\"}, " +
        indexAccessor(0);
    // The second primitive shares the vertices and takes accessor 3, so accessors must be added in
    // this order. It names material 1, so materials needs two entries.
    if (halves) {
        primitives += ", {\"attributes\": {\"POSITION\": 0, \"TEXCOORD_0\": 1}, \"indices\": 3, "
                      "\"material\": 1}";
        accessors += ", " + indexAccessor(6);
    }
    std::string json = "{\"asset\": {\"version\": \"2.0\"}, \"scene\": 0, \"scenes\": [{\"nodes\": "
                       "[0]}], \"nodes\": [{\"mesh\": 0}], \"meshes\": [{\"primitives\": [" +
                       primitives + "]}], \"materials\": [" + materials + "], \"textures\": [" +
                       textures + "], \"images\": [" + images + "], \"buffers\": [" + bufferJson +
                       "], \"bufferViews\": [" + views + "], \"accessors\": [" + accessors + "]}";
    // glTF does not allow empty arrays, so the property goes altogether. 16 is the length of the
    // text searched for, as 14 is for the images below.
    if (textures.empty()) {
        json = json.replace(json.find(", \"textures\": []"), 16, "");
    }
    if (images.empty()) {
        json = json.replace(json.find(", \"images\": []"), 14, "");
    }
    if (!binary) {
        return {json.begin(), json.end()};
    }
    // The JSON chunk is padded with spaces, which leave it valid JSON. This has to come before the
    // lengths are written.
    while (json.size() % 4 != 0) {
        json += ' ';
    }
    std::vector<unsigned char> out = {'g', 'l', 'T', 'F'};
    put32(out, 2);
    // The total counts the 12-byte header and, for each of the two chunks, 8 bytes of length and
    // type before its data.
    put32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
    put32(out, static_cast<std::uint32_t>(json.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), json.begin(), json.end());
    put32(out, static_cast<std::uint32_t>(buffer.size()));
    out.insert(out.end(), {'B', 'I', 'N', 0});
    out.insert(out.end(), buffer.begin(), buffer.end());
    return out;
}
