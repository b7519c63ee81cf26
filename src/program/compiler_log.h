// Turns a GLSL driver's information log into the lines editors and grep understand:
// FILE:LINE:COLUMN: error: MESSAGE, with the line or column left out when the driver gives
// none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Rewrites every message of log (a compile or a link log, as the driver wrote it, NULs and
// CR LF line ends included) as one or more editor-form lines, in order:
//   FILE:LINE:COLUMN: error: MESSAGE     (warning: and note: likewise)
//   FILE:LINE: error: MESSAGE            when the driver gives no column
//   FILE: error: MESSAGE                 when it gives no line
//   FILE: TEXT                           a line it does not recognise, whole
// files holds the one name of a shader's compile log, or the vertex then the fragment name
// of a program's link log. A message that the log does not tie to one of them comes once for
// each name. Empty lines, underlines and summaries such as "1 compilation errors." are
// dropped, and so is a message that repeats one already given. A driver's continuation lines
// (Mesa's indented candidates after "...; candidates are:") stay under their message as
// notes, so they are not counted as errors of their own.
std::vector<std::string> editorFormLines(std::string_view log,
                                         const std::vector<std::string> &files);
