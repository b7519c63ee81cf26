// Turns a GLSL driver's information log into the lines editors and grep understand:
// FILE:LINE:COLUMN: error: MESSAGE, with the line or column left out when the driver gives
// none.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a compile message's line lies in the files its text was made from (#include, the
// mainImage prelude): given the line and the source-string number the driver reported (-1 when
// it gave none) and whether Mesa's preprocessor reported it (its numbering after a #line
// differs by one from the compiler's before GLSL 3.30), sets file (empty: the shader's own) and
// line (0: none, for a line the viewer wrote itself).
using LinePlacer = std::function<void(long line, long source, bool preprocessor, std::string &file,
                                      long &ownLine)>;

// Rewrites every message of log (a compile or a link log, as the driver wrote it, NULs and
// CR LF line ends included) as one or more editor-form lines, in order:
//   FILE:LINE:COLUMN: error: MESSAGE     (warning: and note: likewise)
//   FILE:LINE: error: MESSAGE            when the driver gives no column
//   FILE: error: MESSAGE                 when it gives no line
//   FILE: TEXT                           a line it does not recognise, whole
// files holds the one name of a shader's compile log, or the names of a program's link log,
// in stage order; kinds, when given, the kind of each one's stage, by which the sections of a
// link log that repeats the compile logs under the kinds' names ("Vertex info") are told
// apart (without kinds, two files are a vertex and a fragment shader's). A message that the log
// does not tie to one of them comes once for each name. Empty lines, underlines and summaries such
// as "1 compilation errors." are dropped, and so is a message that repeats one already given. A
// driver's continuation lines (Mesa's indented candidates after "...; candidates are:") stay under
// their message as notes, so they are not counted as errors of their own. With a placer (a compile
// log, one file), each message's line is placed by it.
std::vector<std::string> editorFormLines(std::string_view log,
                                         const std::vector<std::string> &files,
                                         const LinePlacer &placer = nullptr,
                                         const std::vector<GLenum> &kinds = {});
