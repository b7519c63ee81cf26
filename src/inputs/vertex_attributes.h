// --attribute NAME=SOURCE: the vertex data fed to a shader's own attribute, for shaders that
// do not read gl_Vertex and the other built-ins (#version 330 core has none).
#pragma once

#include <string>
#include <vector>

#include <GL/glew.h>

#include "program/stages.h"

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
// Makes these the attributes that bindAttributes binds before every link (start-up, --check,
// --watch's rebuilds) and placeAttributes places after it; check: under --check, where what
// cannot be fed is a note (noteAttributes) rather than a warning.
void useVertexAttributes(const std::vector<VertexAttribute> &attributes, bool check);
// Before every link: binds each attribute given to the location it asked for.
void bindAttributes(GLuint program);
// After every link: each attribute is fed where the linked program put it, and what cannot be
// fed as asked is said, as are the active attributes given no source. A plain run has no such
// step, so its calls stay as they are.
void placeAttributes(GLuint program);
// --check: the notes at the attributes' declarations.
void noteAttributes(GLuint program, const Stages &stages);
// Whether any attribute takes this source.
bool attributeGiven(VertexSource source);
// Whether the program on screen has an active attribute fed from this source, and its
// location there.
bool attributeFor(VertexSource source, unsigned &location);
