// The plain viewer's scene state, which its GLUT callbacks share, and the listeners by which
// options add to a frame. Both are parts of the current run (base/run.h). The options keep
// state of their own in their own files (--watch its files and the f key's effect, frames to
// files their encoders).
#pragma once

#include <GL/glew.h>

#include <vector>

#include "viewer/up_axis.h"

// What options set in the scene: parsed into the run's options (modes/options.h), which hold
// one, and taken by the scene whole at start-up. The defaults are the plain run's.
struct SceneSettings {
    // The model's axis that is drawn upright (--up): the model is turned to bring it onto y
    // before the spin, so that it spins about it. y, the teapot's own, turns nothing.
    UpAxis modelUp = UpAxis::y;
    // --depth: the depth test's function, and whether there is a depth test at all. GL_LESS
    // and on, as the scene has always drawn, leave the fixed-function state's calls as they
    // were.
    GLenum depthFunction = GL_LESS;
    bool depthTested = true;
    // --light: light 0 held at this position in eye coordinates (w 0: a direction) instead of
    // orbiting; false in every run without the option, which keeps the orbit.
    bool lightFixed = false;
    GLfloat fixedLight[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The scene is its settings (scene().modelUp) and what its frames keep.
struct SceneState : SceneSettings {
    // The program built from the user's two shaders (0 until it exists).
    GLuint shaderProgram = 0;
    // Location of the uniform float "time" in shaderProgram, set whenever a program is
    // adopted: -1 when the program has none (not declared, or removed as unused), and sending
    // to -1 does nothing. It starts at 0, as the scene always has: the program is built before
    // the first frame, and without GLSL nothing is ever sent.
    GLint timeLoc = 0;
    // Frame counter: the value of "time", and read as degrees, the spin and orbit angle.
    float frameCount = 0.0f;
    bool spinModel = true;
    bool orbitLight = true;
    // Whether the context offers the shader entry points we call. While false, every shader
    // call is skipped and the scene is drawn by the fixed-function pipeline.
    bool glslAvailable = false;
    // Whether the context is GLUT's window's. Frames drawn without a display have none: GLUT
    // then draws its teapot only through the fixed-function arrays, never into generic
    // attributes.
    bool contextHasGlutWindow = true;
};

// The current run's scene.
SceneState &scene();

// What options add to a frame; every list empty and no drawer in a plain run, which then
// draws exactly as it always has. Each list's listeners are called in the order they were
// added; one added again stays where it was.
struct FrameListeners {
    // First in every frame, before the clear: fragment-only mode draws its buffers' passes
    // here, into pictures of their own, and leaves the framebuffer, the viewport and the
    // current program as it found them.
    std::vector<void (*)()> beforeScene;
    // Once the model-view matrix is final (camera, light, spin), so values taken from the
    // fixed-function state follow the spin and the orbit.
    std::vector<void (*)()> beforeDraw;
    // What draws in the teapot's place; null: the teapot. There is one drawer: setting
    // another replaces it (setModelDrawer).
    void (*drawModel)() = nullptr;
    // After each frame shown in the window (swapped): @keyboard forgets the presses that
    // frame showed.
    std::vector<void (*)()> afterFrame;
    // Over the picture in the window only, after the scene and before the swap: what is drawn
    // here (the uniforms' panel) never reaches a frame written to a file.
    std::vector<void (*)()> overScreen;
    // Once the samples written by a counted draw (countNextDraw, viewer/render.h) are known,
    // with their number.
    std::vector<void (*)(unsigned long samples)> samplesCounted;
};

// The current run's frame listeners.
FrameListeners &frameListeners();

void addBeforeScene(void (*listener)());
void addBeforeDraw(void (*listener)());
// For a drawing with matrices of its own (the quad's identity): open runs before every
// before-draw listener added so far, close after them all, so that those that
// read the matrices read the drawing's.
void surroundBeforeDraw(void (*open)(), void (*close)());
void addAfterFrame(void (*listener)());
void addOverScreen(void (*listener)());
void addSamplesCounted(void (*listener)(unsigned long samples));
// Makes drawer what draws in the teapot's place (null: the teapot again), replacing the one
// before.
void setModelDrawer(void (*drawer)());
