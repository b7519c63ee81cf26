// The camera under the mouse, on screen: left drag turns the view about the target (yaw about
// the up axis and pitch, no roll), right drag or the wheel moves the eye nearer or farther,
// middle drag or Shift with left drag pans. Keys r and c (viewer/keyboard.h) put the camera
// back and print it.
#pragma once

// Who the pointer belongs to, a part of the current run.
struct PointerOwner {
    // Whether the pointer is the shader's now, so that drags leave the camera alone: set by
    // the inputs (the program on screen reads @mouse); null: never.
    bool (*shaderReadsPointer)() = nullptr;
    // Set by a mode whose shader owns the pointer outright (one path on the command line, a
    // fragment shader over the whole window).
    bool pointerBelongsToShader = false;
};
PointerOwner &pointerOwner();

// Listens to the pointer (viewer/pointer.h); call once the window exists. With orbit
// (--orbit) the camera takes the pointer even where the shader reads it. Nothing moves, and no
// GL call is made, until a drag or the wheel.
void startCameraControl(bool orbit);

// What a drag does, from its press to its release; the GLUT callbacks call these, and tests
// too. Positions are the window's pixels from its top left, as GLUT gives them.
void pressCameraButton(int button, bool shift, int x, int y);
void releaseCameraButton();
void dragCamera(int x, int y);
