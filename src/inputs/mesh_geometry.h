// What the viewer computes on a model's vertices: the teapot's framing, smooth normals where
// a file has none, and tangents for normal-mapping shaders.
#pragma once

#include "inputs/mesh_data.h"

// The radius of the bounding sphere of glutSolidTeapot(1.0) about the centre of its bounding
// box, as measured on freeglut's own vertices (captured through transform feedback).
constexpr float teapotRadius = 1.6702f;

// Moves the model's bounding-box centre to the origin and scales it so that the sphere about
// that centre through its farthest vertex has the teapot's radius: the fixed camera then
// frames it as it frames the teapot. Normals are left as they are (a uniform scale).
void centreAndScale(MeshData &mesh);

// Smooth normals: each vertex gets the area-weighted sum of the normals of the triangles
// around every vertex at its position, so that a model whose loader gives every face its own
// copy of a corner is still smooth across the corner.
void computeSmoothNormals(MeshData &mesh);

// Gives a vertex whose normal is zero (or not a number) the normal of a triangle it is a
// corner of: many STL writers leave the facet normal 0, 0, 0 for the reader to work out.
void fillZeroNormals(MeshData &mesh);

// Tangents and bitangents from the texture coordinates, orthogonal to the normal (needs the
// normals). Without texture coordinates, any unit vectors perpendicular to the normal. Each
// tangent is x, y, z, w: w is -1 where the texture coordinates are mirrored (the bitangent is
// cross(normal, tangent) * w), else 1; where the file gave its own frames (handedness), theirs.
void computeTangents(MeshData &mesh);

// Makes vertices that agree in position, normal and texture coordinate (bit for bit) one,
// and renumbers the triangles' indices. Colours, tangents and bitangents are dropped.
void joinIdenticalVertices(MeshData &mesh);
