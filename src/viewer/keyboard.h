// The viewer's keyboard commands.
#pragma once

#include <string>

// GLUT keyboard callback: ESC quits, f/s choose the pipeline, o/l toggle spin and orbit; Space
// stops and starts the clock, '.' steps it a frame while stopped; r puts the camera back, c
// prints it on standard output as the option that gives it.
// While a shader owns the keys (see listenToKeys), every key but ESC goes to the listeners
// instead.
void onKey(unsigned char key, int x, int y);

// Another part that follows the keys (@keyboard): each key pressed and released, as GLUT
// gives it, special (GLUT_KEY_LEFT, ...) or not (the character typed).
struct KeyListener {
    void (*down)(int key, bool special) = nullptr;
    void (*up)(int key, bool special) = nullptr;
};
// Adds a listener, and registers GLUT's key-up and special-key callbacks; held keys then stop
// repeating (glutIgnoreKeyRepeat), so a press is one event. The key-down callback stays the
// caller's (onKey, or --watch's own, which calls onKey). Call once the window exists.
// shaderOwnsKeys, when given, says whether the keys are the listeners' alone at the moment
// (a program on screen reads them): then onKey runs none of the viewer's commands but ESC.
void listenToKeys(const KeyListener &listener, bool (*shaderOwnsKeys)() = nullptr);
// Whether key, pressed now, is a command of the viewer's own (not the shader's).
bool keyIsViewers(unsigned char key);

// The line c prints: the camera as --camera, and --up when the model is turned upright.
std::string cameraOptionLine();
