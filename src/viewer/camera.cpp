// The camera the scene is seen through, and its view matrix for the shaders that want it.
#include "viewer/camera.h"

#include <GL/glu.h>

#include <cmath>

namespace {

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void normalise(double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0.0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

} // namespace

void placeCamera() {
    gluLookAt(camera.eye[0], camera.eye[1], camera.eye[2], camera.target[0], camera.target[1],
              camera.target[2], camera.up[0], camera.up[1], camera.up[2]);
}

void cameraViewMatrix(GLfloat matrix[16]) {
    // gluLookAt's own construction, so the shaders' view equals the fixed-function one.
    double forward[3] = {camera.target[0] - camera.eye[0], camera.target[1] - camera.eye[1],
                         camera.target[2] - camera.eye[2]};
    normalise(forward);
    double side[3];
    cross(forward, camera.up, side);
    normalise(side);
    double up[3];
    cross(side, forward, up);
    const double rows[3][3] = {{side[0], side[1], side[2]},
                               {up[0], up[1], up[2]},
                               {-forward[0], -forward[1], -forward[2]}};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            matrix[column * 4 + row] = 0.0f;
        }
    }
    for (int row = 0; row < 3; ++row) {
        double translation = 0.0;
        for (int column = 0; column < 3; ++column) {
            matrix[column * 4 + row] = static_cast<GLfloat>(rows[row][column]);
            translation -= rows[row][column] * camera.eye[column];
        }
        matrix[12 + row] = static_cast<GLfloat>(translation);
    }
    matrix[15] = 1.0f;
}
