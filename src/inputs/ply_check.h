// Checks a PLY file against what its header claims before the model library reads it: the
// library trusts the header's counts and the faces' vertex indices, and reads out of bounds
// (or for ever) where a file does not hold to them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Reads the header and walks every record of the body from file (at its start): the element
// counts within the limits of mesh_file.h, the body long enough for them, every index of a
// face within the vertices. False with reason set (one line) otherwise. Reads the file once,
// a chunk at a time, and holds no more than one chunk and the header.
bool checkPlyFile(std::FILE *file, std::string &reason);
