// The PLY check: a walk over the records that reads only what it must (list lengths and the
// faces' indices) and keeps nothing. Written here because the Debian library that reads the
// format, the only one in Debian that does, does not check these itself.
#include "inputs/ply_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "inputs/mesh_file.h"

namespace {

struct ScalarType {
    unsigned size = 1;
    bool isSigned = false;
    bool isFloat = false;
};

ScalarType scalarType(const std::string &name) {
    static const struct {
        const char *name;
        ScalarType type;
    } types[] = {
        {"char", {1, true, false}},   {"uchar", {1, false, false}},  {"int8", {1, true, false}},
        {"uint8", {1, false, false}}, {"short", {2, true, false}},   {"ushort", {2, false, false}},
        {"int16", {2, true, false}},  {"uint16", {2, false, false}}, {"int", {4, true, false}},
        {"uint", {4, false, false}},  {"int32", {4, true, false}},   {"uint32", {4, false, false}},
        {"float", {4, true, true}},   {"float32", {4, true, true}},  {"double", {8, true, true}},
        {"float64", {8, true, true}}};
    for (const auto &t : types) {
        if (name == t.name) {
            return t.type;
        }
    }
    // Unknown: the library takes it for a byte as well; size 0 tells it apart.
    ScalarType unknown;
    unknown.size = 0;
    return unknown;
}

struct Property {
    bool list = false;
    ScalarType count; // a list's length
    ScalarType item;  // a scalar, or a list's items
    bool indices = false;
};

struct Element {
    std::string name;
    std::uintmax_t count = 0;
    std::vector<Property> properties;
};

// The body of the file from the header's end on, a chunk at a time: bytes for a binary one,
// whitespace-separated words for an ASCII one.
struct Body {
    std::FILE *file;
    std::vector<unsigned char> chunk = std::vector<unsigned char>(std::size_t{1} << 16);
    std::size_t at = 0;
    std::size_t held = 0;

    bool next(unsigned char &byte) {
        if (at == held) {
            held = std::fread(chunk.data(), 1, chunk.size(), file);
            at = 0;
            if (held == 0) {
                return false;
            }
        }
        byte = chunk[at++];
        return true;
    }
    bool skip(std::uintmax_t n) {
        while (n > 0) {
            if (at == held) {
                held = std::fread(chunk.data(), 1, chunk.size(), file);
                at = 0;
                if (held == 0) {
                    return false;
                }
            }
            const std::uintmax_t step = std::min<std::uintmax_t>(n, held - at);
            at += static_cast<std::size_t>(step);
            n -= step;
        }
        return true;
    }
    // One ASCII word; false at the end of the file. A word longer than any number is cut
    // short, which makes it no number.
    bool word(char *out, std::size_t room) {
        unsigned char byte = 0;
        do {
            if (!next(byte)) {
                return false;
            }
        } while (std::isspace(byte));
        std::size_t length = 0;
        do {
            if (length + 1 < room) {
                out[length++] = static_cast<char>(byte);
            }
        } while (next(byte) && !std::isspace(byte));
        out[length] = '\0';
        return true;
    }
};

// One value as a number: binary in the file's byte order, or an ASCII word. False at the
// end of the file or for a word that is not a number.
bool readValue(Body &body, bool ascii, bool bigEndian, ScalarType type, double &value) {
    if (ascii) {
        char word[64];
        if (!body.word(word, sizeof word)) {
            return false;
        }
        char *end = nullptr;
        value = std::strtod(word, &end);
        return end != word && *end == '\0';
    }
    unsigned char bytes[8] = {};
    if (body.held - body.at >= type.size) {
        // Within the chunk, as all but a few values are: no test a byte.
        for (unsigned i = 0; i < type.size; ++i) {
            bytes[bigEndian ? i : type.size - 1 - i] = body.chunk[body.at + i];
        }
        body.at += type.size;
    } else {
        for (unsigned i = 0; i < type.size; ++i) {
            if (!body.next(bytes[bigEndian ? i : type.size - 1 - i])) {
                return false;
            }
        }
    }
    std::uint64_t bits = 0;
    for (unsigned i = 0; i < type.size; ++i) {
        bits = (bits << 8) | bytes[i];
    }
    if (type.isFloat) {
        if (type.size == 4) {
            const auto narrow = static_cast<std::uint32_t>(bits);
            float f = 0;
            std::memcpy(&f, &narrow, sizeof f);
            value = f;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
    } else if (type.isSigned && type.size < 8 && (bits >> (8 * type.size - 1)) != 0) {
        value =
            static_cast<double>(bits) - static_cast<double>(std::uint64_t{1} << (8 * type.size));
    } else {
        value = static_cast<double>(bits);
    }
    return true;
}

std::string countText(std::uintmax_t count) {
    return std::to_string(count);
}

} // namespace

bool checkPlyFile(std::FILE *file, std::string &reason) {
    char line[512];
    std::string format;
    std::vector<Element> elements;
    bool ended = false;
    bool wellFormed = true;
    int formats = 0;
    for (int lines = 0; lines < 10000 && std::fgets(line, sizeof line, file) != nullptr; ++lines) {
        // The library reads a header more loosely than this (a second format line, a line it
        // does not know, a word cut short by a stray byte), and some such headers crash it:
        // only a header of whole lines of the words PLY defines is handed on. A line that is
        // not one is noted and the search for the header's end goes on, so that a header
        // without an end is still said to be one.
        const std::size_t length = std::strlen(line);
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (lines == 0) {
            if (word != "ply") {
                break;
            }
            continue;
        }
        if (length == 0 || line[length - 1] != '\n') {
            wellFormed = false;
            continue;
        }
        if (word == "comment" || word == "obj_info") {
            continue;
        }
        bool lineOk = std::all_of(line, line + length, [](char ch) {
            const unsigned char c = static_cast<unsigned char>(ch);
            return (c >= 0x20 && c < 0x7f) || c == '\t' || c == '\r' || c == '\n';
        });
        std::string extra;
        if (word == "format") {
            std::string version;
            words >> format >> version;
            lineOk = lineOk && ++formats == 1 && !version.empty() && !(words >> extra);
        } else if (word == "element") {
            elements.emplace_back();
            words >> elements.back().name >> elements.back().count;
            lineOk = lineOk && static_cast<bool>(words) && !(words >> extra);
        } else if (word == "property" && !elements.empty()) {
            Property property;
            std::string type;
            std::string name;
            words >> type;
            if (type == "list") {
                std::string countType;
                words >> countType >> type;
                property.list = true;
                property.count = scalarType(countType);
                lineOk = lineOk && property.count.size != 0;
            }
            property.item = scalarType(type);
            words >> name;
            lineOk =
                lineOk && property.item.size != 0 && static_cast<bool>(words) && !(words >> extra);
            property.indices = elements.back().name == "face" && property.list &&
                               (name == "vertex_indices" || name == "vertex_index");
            elements.back().properties.push_back(property);
        } else if (word == "end_header") {
            ended = true;
            wellFormed = wellFormed && lineOk && !(words >> extra);
            break;
        } else {
            lineOk = false;
        }
        wellFormed = wellFormed && lineOk;
    }
    // The library reads on for ever looking for a header's end that is not there.
    if (!ended) {
        reason = "corrupt PLY file: no header (the line 'ply' to the line 'end_header')";
        return false;
    }
    if (!wellFormed) {
        reason = "corrupt PLY file: its header holds a line that is not PLY";
        return false;
    }
    std::uintmax_t vertices = 0;
    std::uintmax_t faces = 0;
    for (const Element &element : elements) {
        if (element.name == "vertex") {
            vertices = element.count;
        } else if (element.name == "face") {
            faces = element.count;
        }
    }
    if (vertices > maxMeshVertices) {
        reason = "the file claims " + countText(vertices) + " vertices, more than the limit of " +
                 countText(maxMeshVertices);
        return false;
    }
    if (faces > maxMeshTriangles) {
        reason = "the file claims " + countText(faces) + " faces, more than the limit of " +
                 countText(maxMeshTriangles);
        return false;
    }
    const bool ascii = format == "ascii";
    const bool bigEndian = format == "binary_big_endian";
    if (!ascii && !bigEndian && format != "binary_little_endian") {
        reason = "corrupt PLY file: unknown format '" + format + "'";
        return false;
    }
    const std::string shortBody = "corrupt PLY file: its header claims " + countText(vertices) +
                                  " vertices and " + countText(faces) +
                                  " faces, more than the file holds";
    Body body{file};
    for (const Element &element : elements) {
        // Records of fixed size in a binary file are skipped whole.
        bool fixed = !ascii;
        std::uintmax_t recordBytes = 0;
        for (const Property &property : element.properties) {
            fixed = fixed && !property.list;
            recordBytes += property.item.size;
        }
        if (fixed) {
            if ((recordBytes != 0 && element.count > UINTMAX_MAX / recordBytes) ||
                (element.count * recordBytes != 0 && !body.skip(element.count * recordBytes))) {
                reason = shortBody;
                return false;
            }
            continue;
        }
        for (std::uintmax_t i = 0; i < element.count; ++i) {
            for (const Property &property : element.properties) {
                double length = 1;
                if (property.list &&
                    (!readValue(body, ascii, bigEndian, property.count, length) || length < 0 ||
                     length > 1e6 || length != static_cast<double>(static_cast<long>(length)))) {
                    reason = shortBody;
                    return false;
                }
                // Plain values of a binary file are not looked at.
                if (!ascii && !property.indices) {
                    if (!body.skip(static_cast<std::uintmax_t>(length) * property.item.size)) {
                        reason = shortBody;
                        return false;
                    }
                    continue;
                }
                for (long k = 0; k < static_cast<long>(length); ++k) {
                    double value = 0;
                    if (!readValue(body, ascii, bigEndian, property.item, value)) {
                        reason = shortBody;
                        return false;
                    }
                    if (property.indices &&
                        !(value >= 0 && value < static_cast<double>(vertices))) {
                        reason = "corrupt PLY file: face " + countText(i) + " names vertex " +
                                 std::to_string(static_cast<long long>(value)) + " of " +
                                 countText(vertices);
                        return false;
                    }
                }
            }
        }
    }
    return true;
}
