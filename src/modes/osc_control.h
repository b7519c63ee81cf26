// Control from outside over OSC 1.0 (--osc PORT, --osc-bind ADDR): UDP messages that set the
// program's uniforms (/uniform/NAME with its numbers) and save the frame on screen as a PNG file
// (/frame/save FILE), read between frames on the GL thread. A message that cannot be taken is
// said once, one line with its address, and ignored.
#pragma once

#include <string>

// Start-up, in a window's run, before the window exists: listens on address:port, so that a
// message sent once the window shows is had; false, with problem's one line, when it cannot
// (the port in use, say).
bool listenForOsc(const std::string &address, int port, std::string &problem);
// Then, once the run is set up: its messages read over the picture each frame.
void startOscControl();
