// The shapes --mesh names instead of a file: simple solids with normals and texture
// coordinates, framed as the teapot is, and the quad that fills the drawing.
#pragma once

#include <string>

#include "inputs/mesh_data.h"

enum class Shape { teapot, sphere, cube, torus, plane, quad };

// The shape a word names ("teapot", "sphere", "cube", "torus", "plane", "quad"); false for
// any other word.
bool shapeNamed(const std::string &word, Shape &shape);
// The names, for messages: "teapot, sphere, cube, torus, plane, quad".
const char *shapeNames();

// The vertices of a shape other than the teapot (GLUT draws that one). The solids and the
// plane have the teapot's bounding radius about the origin; the quad spans -1 to 1 in x and
// y at z = 0, to be drawn with identity matrices. Texture coordinates run from 0 to 1.
MeshData shapeMesh(Shape shape);
