// The teapot's silhouette in its unrotated pose, as the viewer's 500 x 500 window shows it
// (spout to the right). Both the in-process GL tests and the end-to-end tests check poses
// against it.
#pragma once

#include <cstdlib>

#include "x11_util.h"

// Measured on Mesa's llvmpipe: the box of lit pixels at frameCount 0. Turned by 90 degrees
// the teapot is some 90 pixels narrower; turned by 180, the spout is on the left.
constexpr Box unrotatedTeapotBox = {137, 190, 378, 315};

inline bool isUnrotatedTeapot(const Box &box, int tolerance = 2) {
    return std::abs(box.left - unrotatedTeapotBox.left) <= tolerance &&
           std::abs(box.top - unrotatedTeapotBox.top) <= tolerance &&
           std::abs(box.right - unrotatedTeapotBox.right) <= tolerance &&
           std::abs(box.bottom - unrotatedTeapotBox.bottom) <= tolerance;
}
