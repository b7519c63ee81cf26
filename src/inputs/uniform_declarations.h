// Where a shader's source declares a uniform, for messages in editor form (FILE:LINE). Line
// numbers follow the source's #line directives, so a source with text placed before it (by
// --define) still gives the file's own numbers.
#pragma once

#include <string>

// The line of the declarator of the uniform name in source ("uniform float Zoom, Xcenter;"
// declares Xcenter on that line), or 0 when none is found.
int uniformDeclarationLine(const std::string &source, const std::string &name);
// The same for a vertex shader's input: "attribute vec3 normal;" or "in vec3 aNormal;" (with
// or without a layout qualifier) at the outermost scope.
int attributeDeclarationLine(const std::string &source, const std::string &name);
