// What the viewer says of a build in the runs that are not --check: the compiler's messages
// of a build that failed, in the editor form --check prints, and the viewer's own checks of
// every build (fragment inputs nothing writes, a first frame that drew nothing).
#pragma once

#include <GL/glew.h>

// After initScene: when the program did not link, the compilers' messages as
// FILE:LINE:COLUMN: error: ... on standard error (the link log is the "InfoLog:" block on
// standard output). plain: the plain run, whose GL calls stay those it has always made: it
// asks GL nothing unless the log initScene printed names an error, which the log of a pair
// that links (without remarks, or with warnings only) does not.
void reportStartUpBuild(const char *vertexPath, const char *fragmentPath, bool plain);
// The same for a program built from one file with the viewer's vertex shader (a pass of
// fragment-only mode); read false when the file could not be read.
void reportFailedPass(GLuint program, const char *fragmentPath, bool read);

// On screen and in frames, for a pair: after each link, one warning line for the fragment
// inputs no vertex output writes, and one query of the samples the build's first frame draws,
// with a warning when there are none.
void checkEveryBuild(const char *vertexPath, const char *fragmentPath);
// --check, for a pair: a note at each fragment input no vertex output writes.
void noteStageInputsInCheck();
