// What the viewer says of a build in the runs that are not --check: its own checks of every
// build (fragment inputs nothing writes, a first frame that drew nothing). A failed start-up
// build's compiler messages are said by program/scene_program.h.
#pragma once

#include <GL/glew.h>

#include "program/stages.h"

// On screen and in frames, for the stages every build is made of: after each link, one warning
// line for the fragment inputs no vertex output writes, and one query of the samples the
// build's first frame draws, with a warning when there are none.
void checkEveryBuild(const Stages &stages);
// --check, for stages of the user's files: a note at each fragment input no vertex output writes.
void noteStageInputsInCheck();
