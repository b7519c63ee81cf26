// NAME = @material KIND: a sampler2D reads the model's own texture of that kind, a vec3 or vec4
// its colour factor (a float shininess's exponent); a model whose meshes have different materials
// is drawn mesh by mesh, each with its own. Each @material is a slot, on a texture unit textures.h
// gives it.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "base/file_watch.h"
#include "inputs/mesh_materials.h"

// Whether --mesh was given, as @material needs.
bool modelGivenForMaterials();

// A slot for NAME = @material KIND, given at origin; returns its number.
int addMaterialSlot(MaterialKind kind, const std::string &name, const std::string &origin);

// With the model loaded (setUpMesh): the slot's image of each of the model's materials, each
// image in a texture of its own (materials naming one image share it), the first material's
// bound on unit. A material without one reads the kind's default (defaultMaterialTexel), as does
// one whose image cannot be loaded, which is said through inputError. Images are found beside the
// model and bounded as every image. Returns the texture bound now.
GLuint loadMaterialSlot(int slot, GLuint unit);
// Loads the slot's images again (a watched image changed).
InputReload reloadMaterialSlot(int slot);
// The image files the slot read, for watching.
std::vector<std::string> materialSlotFiles(int slot);

// After a link: the slot's uniform is a vec3, vec4 or float (components 3, 4, 1) at location in
// program, sent each part's factor as it is drawn. False with problem set when the kind has
// none, or one of another shape.
bool setMaterialColour(int slot, GLuint program, GLint location, int components,
                       std::string &problem);
