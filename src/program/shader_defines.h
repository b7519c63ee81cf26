// --define NAME[=VALUE]: "#define NAME VALUE" placed in both shaders after the #version line
// (at the top when there is none), followed by a #line directive, so that every message
// keeps the file's own line numbers. Without --define a source reaches the compiler exactly
// as read.
#pragma once

#include <cstddef>
#include <string>

// Adds one definition, in the order given: "NAME VALUE" after #define, "NAME" alone when value
// is empty (the option gives 1 for a NAME without '=', as a C compiler's -D does).
void addShaderDefine(const std::string &name, const std::string &value);
bool shaderDefinesGiven();

// text with the definitions in place; text itself when there are none.
std::string withDefines(const std::string &text);

// The offset just past the #version line (with its '\n') of text, npos when there is none;
// lineNumber is that line's number, version and es what it says. Only white space and comments
// may come before #version, so the first directive or code is the only one looked at.
size_t versionLineEnd(const std::string &text, int &lineNumber, int &version, bool &es);

// Whether "#line N" numbers the line after it N (GLSL 3.30 on, and GLSL ES 3.00 on) rather
// than N + 1 (the earlier versions' rule), for a source of that #version.
bool lineDirectiveNamesNextLine(int version, bool es);
