// What went wrong with the things shaders read besides their sources (a uniform value that
// does not fit, an image or a model that cannot be loaded): each problem is one line on
// standard error. Errors are counted: --check fails on them, and --frame/--frames stop before
// writing any file. Warnings (a name the program does not have) are said and not counted.
#pragma once

#include <string>
#include <vector>

// Prints "shader-viewer: MESSAGE" and counts it.
void inputError(const std::string &message);
// Prints "shader-viewer: warning: MESSAGE".
void inputWarning(const std::string &message);
// Prints "shader-viewer: note: MESSAGE". Notes never change an exit status.
void inputNote(const std::string &message);
// Prints "FILE:LINE: note: MESSAGE", in the editor form the compiler's messages take.
void inputNoteAt(const std::string &file, int line, const std::string &message);
// Prints "FILE: note: MESSAGE", for a note about a file as a whole.
void inputNoteIn(const std::string &file, const std::string &message);

// The one of candidates that name most likely meant: the same but for case, or one or two
// typing slips from it (a letter left out, added, changed, or two swapped); "" when none is,
// or when two are equally near.
std::string likelyMeant(const std::string &name, const std::vector<std::string> &candidates);

// Errors counted in this run.
int inputErrorCount();
