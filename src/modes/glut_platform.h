// The platform of GLUT's window: the window run's, and the frames' and --check's where there
// is a display.
#pragma once

#include "modes/platform.h"

const Platform &glutPlatform();
