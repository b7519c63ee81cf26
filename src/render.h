// Draws the frames of the teapot scene and keeps the projection in step with the window.
#pragma once

// GLUT display callback: one frame, then frameTime + 1 and the next redisplay.
void drawFrame();
// GLUT reshape callback: whole-window viewport, the fixed frustum, model-view selected.
void onReshape(int width, int height);
