// --attribute NAME=SOURCE: the vertex data fed to a shader's own attribute, for shaders that
// do not read gl_Vertex and the other built-ins (#version 330 core has none).
#pragma once

#include <string>
#include <vector>

enum class VertexSource { position, normal, texcoord, colour, tangent, bitangent };

struct VertexAttribute {
    std::string name;
    VertexSource source;
    // The generic attribute location it is bound to before the link. Fixed by the source, as
    // the compatibility profile's built-ins alias them on some drivers (position 0, normal 2,
    // colour 3, texture coordinate 8), so that a pair may mix the two kinds. A shader's own
    // layout(location = N) wins over it: the arrays go where the linked program says.
    unsigned location;
};

// Parses one --attribute value and adds it to attributes. False with problem set (one line)
// when it is malformed: no '=', a name that is not a GLSL identifier, an unknown source, or a
// name or a source given twice.
bool parseAttributeOption(const std::string &value, std::vector<VertexAttribute> &attributes,
                          std::string &problem);

// The attributes given on the command line; empty in a plain run.
const std::vector<VertexAttribute> &vertexAttributes();
// Makes these the attributes bound before every link (start-up, --check, --watch's
// rebuilds) and placed after it at the locations the linked program gives them. everyLink:
// any option was given, so every link also says which active attributes get no source (a
// --check note when check, a warning otherwise). Without either, no step is added and the
// plain run's calls stay as they are.
void useVertexAttributes(const std::vector<VertexAttribute> &attributes, bool everyLink,
                         bool check);
// Whether any attribute takes this source.
bool attributeGiven(VertexSource source);
// Whether the program on screen has an active attribute fed from this source, and its
// location there.
bool attributeFor(VertexSource source, unsigned &location);
