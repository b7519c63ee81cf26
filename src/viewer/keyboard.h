// The viewer's keyboard commands.
#pragma once

#include <string>

// The window's key-down callback: every key pressed goes to the key listeners in the order they
// were added, the viewer's own commands first: ESC quits, f/s choose the pipeline, o/l toggle spin
// and orbit; Space stops and starts the clock, '.' steps it a frame while stopped; r puts the
// camera back, c prints it on standard output as the option that gives it. While a shader owns
// the keys (see listenToKeys), the viewer's commands are off but ESC, and every other key goes
// to the listeners after them; no listener hears ESC.
void onKey(unsigned char key, int x, int y);

// A part that follows the keys (--watch, @keyboard): each key pressed and released, as GLUT
// gives it, special (GLUT_KEY_LEFT, ...) or not (the character typed).
struct KeyListener {
    void (*down)(int key, bool special) = nullptr;
    void (*up)(int key, bool special) = nullptr;
    // Asked first, before any listener hears a press or a release: a listener that takes the
    // key (the uniforms' panel its own key, and the keys typed into it) hears it alone, and the
    // viewer's commands do not run. Null: it takes none. ESC is never taken.
    bool (*takes)(int key, bool special) = nullptr;
};
// Adds a listener after those before it; the same listener (the same down and up) added again
// is not added twice. The first that follows releases (up set) registers the window's key-up
// and special-key callbacks through the run's window events (viewer/window_events.h); held
// keys then stop repeating, so a press is one event. The key-down callback is onKey, which
// start-up registers. Call once the window exists. shaderOwnsKeys, when given, says whether the
// keys are the listeners' alone at the moment (a program on screen reads them): then the
// viewer runs none of its commands but ESC.
void listenToKeys(const KeyListener &listener, bool (*shaderOwnsKeys)() = nullptr);
// Whether key, pressed now, is a command of the viewer's own (not the shader's).
bool keyIsViewers(unsigned char key);

// The line c prints: the camera as --camera, and --up when the model is turned upright.
std::string cameraOptionLine();
