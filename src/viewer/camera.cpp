// The camera the scene is seen through, its projection, the mouse's moves of it, and its view
// matrix for the shaders that want one.
#include "viewer/camera.h"

#include <GL/glu.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/run.h"

namespace {

constexpr double pi = 3.141592653589793;

double dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double length(const double v[3]) {
    return std::sqrt(dot(v, v));
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void normalise(double v[3]) {
    const double size = length(v);
    if (size > 0.0) {
        v[0] /= size;
        v[1] /= size;
        v[2] /= size;
    }
}

// The frustum loadProjection last loaded: left, right, bottom, top, near, far.
struct LoadedFrustum {
    double sides[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

double *loadedFrustum() {
    return runPart<LoadedFrustum>().sides;
}

void frustumOf(const Camera &view, double frustum[6]) {
    const double projectionAspect = cameraState().projectionAspect;
    // The fixed frustum's shape from 5 units away, scaled with the eye's distance from the
    // scene; not from the target, which --camera or a pan may put anywhere. Within half a
    // unit of the origin the scale stops, so that the near plane stays in front of the eye.
    const double scale = std::max(length(view.eye), 0.5) / 5.0;
    const double nearPlane = 1.5 * scale;
    const double side =
        view.fov > 0.0 ? nearPlane * std::tan(view.fov * pi / 360.0) : nearPlane / 1.5;
    const double across = projectionAspect > 1.0 ? side * projectionAspect : side;
    const double up =
        projectionAspect > 0.0 && projectionAspect < 1.0 ? side / projectionAspect : side;
    frustum[0] = -across;
    frustum[1] = across;
    frustum[2] = -up;
    frustum[3] = up;
    frustum[4] = nearPlane;
    frustum[5] = 20.0 * scale;
}

void appendNumber(std::string &text, double value) {
    // A move leaves rounding noise where a coordinate was 0: a millionth of a millionth of a
    // unit shows as nothing, and reads better as 0. -0 reads as 0 too.
    if (std::fabs(value) < 1e-12) {
        value = 0.0;
    }
    char digits[32];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

void appendPoint(std::string &text, const double point[3]) {
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            text += ',';
        }
        appendNumber(text, point[i]);
    }
}

} // namespace

void placeCamera() {
    const Camera &camera = cameraState().camera;
    gluLookAt(camera.eye[0], camera.eye[1], camera.eye[2], camera.target[0], camera.target[1],
              camera.target[2], camera.up[0], camera.up[1], camera.up[2]);
}

void cameraViewMatrix(GLfloat matrix[16]) {
    const Camera &camera = cameraState().camera;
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

void loadProjection() {
    double *loaded = loadedFrustum();
    frustumOf(cameraState().camera, loaded);
    glFrustum(loaded[0], loaded[1], loaded[2], loaded[3], loaded[4], loaded[5]);
}

void reloadProjectionIfChanged() {
    const Camera &camera = cameraState().camera;
    double frustum[6];
    frustumOf(camera, frustum);
    if (std::equal(frustum, frustum + 6, loadedFrustum())) {
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    loadProjection();
    glMatrixMode(GL_MODELVIEW);
}

CameraState &cameraState() {
    return runPart<CameraState>();
}

void setHomeCamera(const Camera &start) {
    CameraState &state = cameraState();
    state.homeCamera = start;
    state.camera = start;
}

void putCameraBack() {
    CameraState &state = cameraState();
    state.camera = state.homeCamera;
}

void orbitCamera(double yawDegrees, double pitchDegrees) {
    Camera &camera = cameraState().camera;
    // Turntable: the eye's place as a direction across the up axis (turned by the yaw) and an
    // angle from it (changed by the pitch), so neither move disturbs the other and each adds
    // up exactly as angles do.
    double up[3] = {camera.up[0], camera.up[1], camera.up[2]};
    normalise(up);
    const double offset[3] = {camera.eye[0] - camera.target[0], camera.eye[1] - camera.target[1],
                              camera.eye[2] - camera.target[2]};
    const double distance = length(offset);
    const double along = dot(offset, up);
    double across[3] = {offset[0] - along * up[0], offset[1] - along * up[1],
                        offset[2] - along * up[2]};
    const double acrossLength = length(across);
    if (distance == 0.0 || acrossLength == 0.0) {
        return; // validCamera keeps the eye off the up axis
    }
    normalise(across);
    double beside[3];
    cross(up, across, beside);
    const double yaw = yawDegrees * pi / 180.0;
    double turned[3];
    for (int i = 0; i < 3; ++i) {
        turned[i] = across[i] * std::cos(yaw) + beside[i] * std::sin(yaw);
    }
    const double limit = pi / 180.0;
    const double fromUp =
        std::clamp(std::atan2(acrossLength, along) - pitchDegrees * pi / 180.0, limit, pi - limit);
    for (int i = 0; i < 3; ++i) {
        camera.eye[i] =
            camera.target[i] + distance * (std::cos(fromUp) * up[i] + std::sin(fromUp) * turned[i]);
    }
}

void dollyCamera(double factor) {
    Camera &camera = cameraState().camera;
    const double offset[3] = {camera.eye[0] - camera.target[0], camera.eye[1] - camera.target[1],
                              camera.eye[2] - camera.target[2]};
    const double distance = length(offset);
    const Camera &homeCamera = cameraState().homeCamera;
    const double home[3] = {homeCamera.eye[0] - homeCamera.target[0],
                            homeCamera.eye[1] - homeCamera.target[1],
                            homeCamera.eye[2] - homeCamera.target[2]};
    const double homeDistance = length(home);
    if (distance == 0.0 || !(factor > 0.0)) {
        return;
    }
    const double wanted = std::clamp(distance * factor, 0.01 * homeDistance, 1000.0 * homeDistance);
    for (int i = 0; i < 3; ++i) {
        camera.eye[i] = camera.target[i] + offset[i] * (wanted / distance);
    }
}

void panCamera(double right, double down) {
    Camera &camera = cameraState().camera;
    double forward[3] = {camera.target[0] - camera.eye[0], camera.target[1] - camera.eye[1],
                         camera.target[2] - camera.eye[2]};
    const double distance = length(forward);
    normalise(forward);
    double side[3];
    cross(forward, camera.up, side);
    normalise(side);
    double up[3];
    cross(side, forward, up);
    // The frustum's width at the target's distance, which the window's width shows.
    double frustum[6];
    frustumOf(camera, frustum);
    const double width = (frustum[1] - frustum[0]) / frustum[4] * distance;
    const double height = (frustum[3] - frustum[2]) / frustum[4] * distance;
    for (int i = 0; i < 3; ++i) {
        // The scene follows the pointer, so the camera goes the other way.
        const double move = -right * width * side[i] + down * height * up[i];
        camera.eye[i] += move;
        camera.target[i] += move;
    }
}

std::string cameraOption(const Camera &view) {
    std::string text = "--camera ";
    appendPoint(text, view.eye);
    text += ':';
    appendPoint(text, view.target);
    text += ':';
    appendPoint(text, view.up);
    if (view.fov > 0.0) {
        text += ':';
        appendNumber(text, view.fov);
    }
    return text;
}

bool validCamera(const Camera &view, std::string &problem) {
    const double forward[3] = {view.target[0] - view.eye[0], view.target[1] - view.eye[1],
                               view.target[2] - view.eye[2]};
    double side[3];
    cross(forward, view.up, side);
    if (length(forward) == 0.0) {
        problem = "the eye is at the target";
    } else if (length(view.up) == 0.0) {
        problem = "the up direction is 0,0,0";
    } else if (length(side) <= 1e-9 * length(forward) * length(view.up)) {
        problem = "the up direction is along the line from the eye to the target";
    } else if (view.fov < 0.0 || view.fov >= 180.0 || std::isnan(view.fov)) {
        problem = "the field of view must be above 0 and below 180 degrees";
    } else {
        return true;
    }
    return false;
}
