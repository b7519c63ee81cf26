// Live values: what the viewer computes for a uniform each frame (@seconds, @mouse,
// @modelview, ...), sent from a beforeDraw listener of the frame only when a value changes. The
// bindings are made after each link; the frame loop itself allocates nothing.
#pragma once

#include <GL/glew.h>

#include "inputs/uniform_syntax.h"

// Begins program's bindings afresh: the next ones are program's, sent whenever it is current
// as a frame is drawn. Each program keeps its own (fragment-only mode draws one a pass).
void clearLiveBindings(GLuint program);
// Forgets a program's bindings, for one deleted.
void forgetLiveBindings(GLuint program);
// Feeds source to location of the current program every frame it changes; replaces any
// binding location had.
void addLiveBinding(GLint location, GLenum type, LiveSource source);
// A value set once at location (a later setting wins): the binding location had ends.
void removeLiveBinding(GLint location);
bool hasLiveBindings();
// The source that feeds location of program; none when a value set once holds it.
LiveSource liveSourceAt(GLuint program, GLint location);

// Makes beforeDraw send the live values. Call once, before the first frame, when any
// setting uses a live source.
void startLiveValues();
// For passes drawn before the frame's own draw (fragment-only mode's buffers): moves the frame's
// clock on now (@delta, @framerate, the click state) instead of at beforeDraw, and sends the
// current program's values as beforeDraw would.
void tickLiveValuesAhead();
void sendProgramLiveValues();

// Frames rendered to files: @seconds is the frame number / fps, @date the time of this call
// for every frame, @mouse stays 0,0.
void useFixedFrameRate(double fps);

// On screen with @mouse: follows the pointer over the window and the left button's presses,
// for a vec4's click state (viewer/pointer.h), and while the program on screen reads it, keeps
// the camera's drags off it (viewer/camera_control.h). Call once the window exists.
void followPointer();

// The quad is drawn with identity matrices: @view and @model are identity for it too, so that
// @modelview stays @view x @model. @camera and @light stay the scene's, in world coordinates.
void useIdentityView(bool identity);

// The value source has now for a uniform of type, as the next frame would send it (up to 16
// floats, matrices column by column; an int's or a uint's value as a float). Needs the GL
// context; the matrices and the light are read from GL, the camera from its state.
void computeLiveValue(LiveSource source, GLenum type, GLfloat value[16]);
