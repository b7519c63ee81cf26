// @keyboard: the window's keys as an image of 256 x 3 texels in its red channel, indexed by the
// key codes web pages see (65 A, 32 Space, 37 to 40 the arrows, 112 F1, ...): row 0 is 1 while
// the key is held, row 1 in the one frame in which it went down, row 2 flips at each press.
#pragma once

#include <GL/glew.h>

// The key code web pages give for GLUT's key (a character typed, or a special key such as
// GLUT_KEY_LEFT); 0 for a key they have none for.
int browserKeyCode(int key, bool special);

// A texture of the keyboard's texels, all 0, stored on unit's 2D target (nearest, clamped
// at the edges; the texture stays bound there). flip: row 0 at the top. Until followKeyboard
// every texel stays 0, as frames rendered to files read it.
GLuint makeKeyboardTexture(GLuint unit, bool flip);

// On screen: the keys pressed and released over the window, in every keyboard texture made;
// the presses' row goes back to 0 after the frame drawn with it. programsRead says whether a
// program in use reads @keyboard, the keys then being the shader's (all but ESC); the line
// that says so is printed once, now. Call once the window exists.
void followKeyboard(bool (*programsRead)());

// Forgets the textures (deleting them) and the keys' state.
