// Live values: what the viewer computes for a uniform each frame (@seconds, @mouse,
// @modelview, ...), sent from the frame's beforeDraw hook only when a value changes. The
// bindings are made after each link; the frame loop itself allocates nothing.
#pragma once

#include <GL/glew.h>

#include "inputs/uniform_syntax.h"

// Whether a source's value fits a uniform of type, and what it gives ("a float", "a mat4").
bool liveSourceFits(LiveSource source, GLenum type);
const char *liveSourceGives(LiveSource source);

// Forgets the bindings of the program before: the next ones are program's, which must be
// current whenever a frame is drawn with it.
void clearLiveBindings(GLuint program);
// Feeds source to location of the current program every frame it changes; replaces any
// binding location had.
void addLiveBinding(GLint location, GLenum type, LiveSource source);
// A value set once at location (a later setting wins): the binding location had ends.
void removeLiveBinding(GLint location);
bool hasLiveBindings();

// Makes beforeDraw send the live values. Call once, before the first frame, when any
// setting uses a live source.
void startLiveValues();

// Frames rendered to files: @seconds is the frame number / fps, @date the time of this call
// for every frame, @mouse stays 0,0.
void useFixedFrameRate(double fps);

// On screen with @mouse: follows the pointer over the window (viewer/pointer.h), and while the
// program on screen reads it, keeps the camera's drags off it (viewer/camera_control.h). Call
// once the window exists.
void followPointer();

// The value source has now, as the next frame would send it (up to 16 floats, matrices
// column by column). Needs the GL context; the matrices and the light are read from GL.
void computeLiveValue(LiveSource source, GLfloat value[16]);
