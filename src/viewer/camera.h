// The camera the scene is seen through. Until an option or the user moves it, it is the fixed
// camera at (0, 0, 5) looking at the origin with y up, placed by the same gluLookAt call the
// viewer has always made, through the fixed frustum glFrustum(-1, 1, -1, 1, 1.5, 20).
#pragma once

#include <GL/glew.h>

#include <string>

struct Camera {
    double eye[3];
    double target[3];
    double up[3];
    // The field of view in degrees, along the picture's shorter side (the frustum is square,
    // widened along the longer side as projectionAspect says); 0 keeps the fixed frustum's,
    // 2 atan(1 / 1.5).
    double fov = 0.0;
};

struct CameraState {
    Camera camera = {{0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    // The picture's width over its height, which the frustum follows when it is above 0: the
    // frustum keeps its sides along the picture's shorter side and widens along the longer
    // one, so that a round thing is drawn round. 0 (the plain run): the square frustum
    // stretched over the picture, as it always was.
    double projectionAspect = 0.0;
    // Whether the window's and the frames' reshape sets projectionAspect (every run but the
    // plain one).
    bool projectionFollowsAspect = false;
    // The camera r puts back: --camera's, or the fixed one.
    Camera homeCamera = {{0.0, 0.0, 5.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
};

// The current run's camera.
CameraState &cameraState();

// Multiplies the current matrix by the camera's view, as gluLookAt does.
void placeCamera();

// The camera's view matrix (world to eye coordinates), column-major as GL keeps matrices: the
// matrix placeCamera multiplies by.
void cameraViewMatrix(GLfloat matrix[16]);

// Multiplies the current matrix by the camera's projection: the fixed frustum, with its near
// and far planes (and its sides with them) scaled by the eye's distance from the origin over
// 5, so that the scene at the origin stays between them from any distance; at the camera's
// field of view when it has one. For the fixed camera that is glFrustum(-1, 1, -1, 1, 1.5, 20)
// exactly.
void loadProjection();
// Loads the projection matrix again (projection mode, identity, loadProjection, back to
// model-view mode) if the camera has moved in a way that changes it since it was last
// loaded; otherwise makes no GL call.
void reloadProjectionIfChanged();

// Sets the camera and the one r puts back.
void setHomeCamera(const Camera &start);
// The camera as it was at start: r.
void putCameraBack();

// The mouse's moves. Each keeps the up direction (no roll) and the eye's distance unless it
// is the move's point, and adds up: two moves give the camera one move of their sum gives.
// yaw: the eye turns about the up axis through the target, counter-clockwise seen from above;
// pitch: it rises towards the up axis, stopping a degree short of it (and of its opposite).
void orbitCamera(double yawDegrees, double pitchDegrees);
// The eye's distance from the target times factor, kept from 0.01 to 1000 times the distance r
// puts back.
void dollyCamera(double factor);
// Moves eye and target together across the view, so that the scene in the target's plane
// follows the pointer: right and down are fractions of the window's width and height, the
// pointer's move to the right and downwards.
void panCamera(double right, double down);

// The camera as the option that gives it: "--camera EYE:TARGET:UP" with ":FOV" when it has
// one, each number as short as it can be and read back as the same value.
std::string cameraOption(const Camera &view);
// Whether view is a camera gluLookAt can place: the eye away from the target, an up direction
// that is not zero nor along the line of sight, a field of view from 0 to 180 degrees (0:
// none given). Says why not in problem.
bool validCamera(const Camera &view, std::string &problem);
