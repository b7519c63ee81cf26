// The viewer's keyboard commands.
#pragma once

// GLUT keyboard callback: ESC quits, f/s choose the pipeline, o/l toggle spin and orbit.
void onKey(unsigned char key, int x, int y);
