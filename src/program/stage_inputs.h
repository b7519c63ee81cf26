// The fragment shader's inputs that the vertex shader never writes, found in the two texts as
// the compiler was given them: a varying (or "in") the vertex shader declares and never sets,
// or a built-in such as gl_Color read while the vertex shader sets no gl_FrontColor. The
// compiler links such a pair without an error, and the input reads an undefined value.
#pragma once

#include <string>
#include <vector>

struct UnwrittenInput {
    // As the fragment shader reads it: "vNormal", "gl_Color".
    std::string name;
    // For a built-in, what the vertex shader would set ("gl_FrontColor"); empty otherwise.
    std::string writer;
    // The line of the fragment text that declares it (1 for the first); 0 for a built-in.
    int line = 0;
};

// The inputs fragmentText reads that vertexText does not write, in the fragment text's order.
// Only what is certain is named: an input the vertex text mentions anywhere outside its
// declaration (an out argument, a macro) counts as written, and one the fragment text
// declares but never uses is not named.
std::vector<UnwrittenInput> unwrittenInputs(const std::string &vertexText,
                                            const std::string &fragmentText);
