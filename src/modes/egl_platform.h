// The platform without a display: a context through EGL (modes/headless_context.h), for
// frames and --check on a server, in a container or in CI. No window, so no event loop.
#pragma once

#include "modes/platform.h"

const Platform &eglPlatform();
