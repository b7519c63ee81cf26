// Reads a text file into one NUL-terminated string for the shader compiler.
#pragma once

// Returns a new[]-allocated buffer the caller owns, the file's text line for line: every line,
// a last one without a line end too, ends with one '\n', whether it ended in LF, CRLF or a lone
// CR; a UTF-8 byte-order mark at the start is dropped (base/source_file.h). A path that cannot
// be opened, or a file that crosses the limits of base/source_file.h, yields an empty string; a
// read error part-way ends the text at the last complete line read. Each of those is said on
// standard error ("cannot read FILE: REASON", as --check says it).
char *readTextFile(const char *path);
// The same, and whole false when the file was not read whole.
char *readTextFile(const char *path, bool &whole);
