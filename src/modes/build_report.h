// What the viewer says of a build in the runs that are not --check: the compiler's messages
// of a build that failed, in the editor form --check prints, and the viewer's own checks of
// every build (fragment inputs nothing writes, a first frame that drew nothing).
#pragma once

#include <GL/glew.h>

#include "program/stages.h"

// After initScene: when the program did not link, the compilers' messages as
// FILE:LINE:COLUMN: error: ... on standard error (the link log is the "InfoLog:" block on
// standard output). plain: the plain run, whose GL calls stay those it has always made: it
// asks GL nothing unless the log initScene printed names an error, which the log of a pair
// that links (without remarks, or with warnings only) does not.
void reportStartUpBuild(bool plain);
// The same for another program built from stages (a pass of fragment-only mode), each stage's
// readable false when its file could not be read.
void reportFailedPass(GLuint program, const Stages &stages);
