// Draws the frames of the teapot scene and keeps the projection in step with the window.
#pragma once

// Frame frameCount of the scene, drawn into the bound framebuffer: all of drawFrame but
// showing the picture and counting on. The window's frames and the files' are both drawn here.
void drawScene();
// The window's display callback: one frame (with the message overlay over it when one is
// shown), shown through the run's window events (viewer/window_events.h), then frameCount + 1
// unless the clock stands still (Space), and the next redraw asked for.
void drawFrame();
// The window's reshape callback: whole-window viewport, the camera's frustum (the fixed one for
// the fixed camera), model-view selected.
void onReshape(int width, int height);

// Counts the samples the model's draw writes in the next frame drawn: one occlusion query,
// whose result is read in a later frame once GL has it (without waiting for it) and handed to
// the samplesCounted listeners (viewer/scene_state.h). Nothing where the context has no
// occlusion queries.
void countNextDraw();
// Waits for a counted draw's result when one is still to come, and hands it on: after the
// last frame of a run, which no later frame follows.
void settleSampleCount();
