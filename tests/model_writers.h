// Model files with materials for the @material tests, written as their formats lay them out:
// a square facing the camera in OBJ (with its MTL lines) and glTF (text with data URIs, or
// binary with an image in its buffer).
#pragma once

#include <string>
#include <vector>

// Base64, as data URIs hold bytes.
std::string base64(const std::vector<unsigned char> &bytes);

// A square from (-1, -1) to (1, 1) at z = 0, texture coordinates 0 to 1 across it, as an OBJ
// file: one mesh with the first material, or with two materials its left half (x < 0) with the
// first and its right half with the second. mtl names the MTL file ("" for none).
void writeObjSquare(const std::string &path, const std::string &mtl,
                    const std::vector<std::string> &materials);

// The same square as glTF 2.0: materials, textures and images are the JSON arrays' contents
// (without brackets); the square's first half uses material 0 and, with halves, its second
// material 1. For .glb (binary), image, when given, is placed in the buffer as bufferView 2,
// for an image to name with "bufferView": 2.
std::vector<unsigned char> gltfSquare(const std::string &materials, const std::string &textures,
                                      const std::string &images, bool halves, bool binary,
                                      const std::vector<unsigned char> &image = {});
