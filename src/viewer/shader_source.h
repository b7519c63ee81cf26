// Reads a text file into one NUL-terminated string for the shader compiler.
#pragma once

// Returns a new[]-allocated buffer the caller owns, the file's text line for line: every line,
// a last one without a line end too, ends with one '\n'. Line ends are translated only where
// the platform's text mode translates them: on Windows a CRLF file arrives with '\n' alone; on
// POSIX it keeps its '\r' before each '\n' (GLSL takes the pair as one line end), and a lone
// '\r' is no line end anywhere. A path that cannot be opened, or a file that crosses the
// limits of base/source_file.h, yields an empty string; a read error part-way ends the text
// at the last complete line read. Each of those is said on standard error ("cannot read
// FILE: REASON", as --check says it).
char *readTextFile(const char *path);
// The same, and whole false when the file was not read whole.
char *readTextFile(const char *path, bool &whole);
