// The viewer's keyboard commands.
#pragma once

#include <string>

// GLUT keyboard callback: ESC quits, f/s choose the pipeline, o/l toggle spin and orbit; Space
// stops and starts the clock, '.' steps it a frame while stopped; r puts the camera back, c
// prints it on standard output as the option that gives it.
void onKey(unsigned char key, int x, int y);

// The line c prints: the camera as --camera, and --up when the model is turned upright.
std::string cameraOptionLine();
