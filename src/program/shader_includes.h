// #include "FILE" in shader sources, and the prelude of a fragment-only shader in the mainImage
// form: the text the compiler is given, with #line directives by which every message can be
// named by the file and the line it came from. A source without #include (and without a
// prelude) is compiled exactly as read.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

// A file an #include named, as the last preparation of a shader read it.
struct IncludedFile {
    // As messages name it: the including file's folder joined with the name given.
    std::string path;
    bool readable = false;
    // What was read, the compiler's text (empty when it could not be read).
    std::string text;
};

// What the source-string numbers of a prepared text stand for.
struct SourceNames {
    // files[n] is the file of source n; files[0] the shader's own.
    std::vector<std::string> files;
    // The lines of source n are numbered from n * stride + 1 (#line N n), so that every line of
    // the text has a number of its own even where a driver reports no source number (Mesa's
    // compiler reports 0 for all); 0 when the text is the file's own.
    long stride = 0;
    // The source number of the lines the viewer wrote itself (the prelude); -1 when none.
    long viewerSource = -1;
};

// What fragment-only mode adds to a fragment shader in the mainImage form (program/main_image.h).
struct Prelude {
    bool wanted = false;
    // The #version line to put first when the text names none.
    std::string version;
    // Declarations, whole lines, placed after the #version line.
    std::string declarations;
    // The main that calls mainImage, placed after the text.
    std::string mainFunction;
};
// Given a fragment shader's text with its includes in place (the common text's first) and its
// file, the prelude it gets.
using PreludeStep = Prelude (*)(const std::string &text, const char *path);
void setPreludeStep(PreludeStep step);

// Fragment-only mode's common text (--common FILE): put into every fragment shader read from a
// file, after the prelude's declarations and before the file's own text, its own #include lines
// expanded, its lines named by path. readable false: it could not be read, and nothing is put
// in (the caller says so); the builds record it as read, so that --watch waits for it. An empty
// path puts none in.
void setCommonSource(const std::string &path, bool readable, const std::string &text);

// A source step of every build (program/program_builder.h), after the annotations' own: each
// #include "FILE" line replaced by FILE's text, relative to the including file, nested, each file
// once per shader; a file that cannot be read, an #include of a file that includes it (a cycle,
// named file by file), a directive without a quoted name, or a text that would cross the source
// size limit becomes an #error line the compiler reports at the directive. Then a fragment shader's
// common text and prelude. A path of null (the viewer's own text) is left as it is; so is a text
// with none of them.
std::string assembledSource(const std::string &text, GLenum type, const char *path);

// What the last preparation of the file at path numbered, and the files its #include lines
// named (the common file first, when there is one); {path} and none when it had none.
SourceNames sourceNamesOf(const std::string &path);
std::vector<IncludedFile> includedFilesOf(const std::string &path);
// The runs of lines of a compiled text between its #line directives, as the compiler numbers
// them and as Mesa's preprocessor does: from GLSL 3.30 on both name the line after "#line N" N;
// before, the compiler names it N + 1 and Mesa's preprocessor still N. The directive lines
// themselves belong to no run.
struct LineRun {
    // The text's own line the run begins at, counted from 0.
    long physicalFirst = 0;
    long compilerFirst = 1;
    long preprocessorFirst = 1;
    long count = 0;
    long source = 0;
};
std::vector<LineRun> lineRunsOf(const std::string &compiledText);

// Where the line a message names lies: the file (empty: the shader's own) and its own line
// there (0: a line the viewer wrote, which has none).
struct SourcePlace {
    std::string file;
    long line = 0;
};
SourcePlace placeOfLine(const std::vector<LineRun> &runs, const SourceNames &names, long line,
                        long source, bool preprocessor);
// The same for a line whose source number is known (a declaration found in the compiled text).
SourcePlace placeInSource(const SourceNames &names, long line, long source);
