// The camera under the mouse: drags and the wheel turned into the camera's moves.
#include "viewer/camera_control.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cmath>

#include "base/run.h"
#include "viewer/camera.h"
#include "viewer/pointer.h"

namespace {

// Half a degree a pixel: a drag across the 500-pixel window turns the view 250 degrees.
constexpr double degreesPerPixel = 0.5;
// A drag of 100 pixels brings the eye e (2.7) times nearer or farther; one notch of the wheel
// a tenth.
constexpr double dollyPerPixel = 0.01;
constexpr double dollyPerNotch = 1.1;

enum class Drag { none, orbit, dolly, pan };

struct CameraDrag {
    bool orbitOption = false;
    Drag drag = Drag::none;
    // The button that began the drag: only its release ends it (a notch of the wheel during a
    // drag is a press and a release of its own).
    int dragButton = -1;
    int lastX = 0;
    int lastY = 0;
};

CameraDrag &cameraDrag() {
    return runPart<CameraDrag>();
}

bool cameraHasPointer() {
    if (cameraDrag().orbitOption) {
        return true;
    }
    const PointerOwner &owner = pointerOwner();
    return !owner.pointerBelongsToShader &&
           (owner.shaderReadsPointer == nullptr || !owner.shaderReadsPointer());
}

void onButton(int button, int state, int x, int y) {
    if (state == GLUT_UP) {
        if (button == cameraDrag().dragButton) {
            releaseCameraButton();
        }
        return;
    }
    pressCameraButton(button, (glutGetModifiers() & GLUT_ACTIVE_SHIFT) != 0, x, y);
}

} // namespace

PointerOwner &pointerOwner() {
    return runPart<PointerOwner>();
}

void startCameraControl(bool orbit) {
    cameraDrag().orbitOption = orbit;
    PointerListener listener;
    listener.button = onButton;
    listener.drag = dragCamera;
    listenToPointer(listener);
}

void pressCameraButton(int button, bool shift, int x, int y) {
    // Whose the pointer is, is settled at the press: a drag stays the camera's or the shader's
    // to its end.
    CameraDrag &d = cameraDrag();
    int &dragButton = d.dragButton;
    Drag &drag = d.drag;
    if (!cameraHasPointer()) {
        drag = Drag::none;
        return;
    }
    d.lastX = x;
    d.lastY = y;
    switch (button) {
    case GLUT_LEFT_BUTTON:
        drag = shift ? Drag::pan : Drag::orbit;
        dragButton = button;
        break;
    case GLUT_MIDDLE_BUTTON:
        drag = Drag::pan;
        dragButton = button;
        break;
    case GLUT_RIGHT_BUTTON:
        drag = Drag::dolly;
        dragButton = button;
        break;
    case 3:
    case 4:
        // The wheel: a notch is a press and a release, with no drag between.
        dollyCamera(button == 3 ? 1.0 / dollyPerNotch : dollyPerNotch);
        reloadProjectionIfChanged();
        break;
    default:
        break;
    }
}

void releaseCameraButton() {
    CameraDrag &d = cameraDrag();
    d.drag = Drag::none;
    d.dragButton = -1;
}

void dragCamera(int x, int y) {
    CameraDrag &d = cameraDrag();
    const Drag drag = d.drag;
    const int dx = x - d.lastX;
    const int dy = y - d.lastY;
    d.lastX = x;
    d.lastY = y;
    if (drag == Drag::none || (dx == 0 && dy == 0)) {
        return;
    }
    switch (drag) {
    case Drag::orbit:
        // The model follows the pointer: dragged right it turns right, so the eye goes left;
        // dragged down its top comes forward, so the eye rises.
        orbitCamera(-dx * degreesPerPixel, dy * degreesPerPixel);
        break;
    case Drag::dolly:
        // Dragged up, nearer.
        dollyCamera(std::exp(dy * dollyPerPixel));
        break;
    case Drag::pan: {
        const int width = glutGet(GLUT_WINDOW_WIDTH);
        const int height = glutGet(GLUT_WINDOW_HEIGHT);
        if (width > 0 && height > 0) {
            panCamera(static_cast<double>(dx) / width, static_cast<double>(dy) / height);
        }
        break;
    }
    case Drag::none:
        break;
    }
    // The frustum follows the eye's distance from the scene.
    reloadProjectionIfChanged();
}
