// The camera the scene is seen through. Until an option or the user moves it, it is the fixed
// camera at (0, 0, 5) looking at the origin with y up, placed by the same gluLookAt call the
// viewer has always made.
#pragma once

#include <GL/glew.h>

struct Camera {
    double eye[3];
    double target[3];
    double up[3];
};

inline Camera camera = {{0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};

// Multiplies the current matrix by the camera's view, as gluLookAt does.
void placeCamera();

// The camera's view matrix (world to eye coordinates), column-major as GL keeps matrices: the
// matrix placeCamera multiplies by.
void cameraViewMatrix(GLfloat matrix[16]);
