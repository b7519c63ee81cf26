// Draws the frames of the teapot scene and keeps the projection in step with the window.
#include "viewer/render.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cmath>

#include "base/run.h"
#include "viewer/camera.h"
#include "viewer/frame_clock.h"
#include "viewer/message_overlay.h"
#include "viewer/scene_state.h"
#include "viewer/up_axis.h"
#include "viewer/window_events.h"

namespace {

// --up: the model's up axis brought onto y by its row's quarter or half turn.
void turnUpright(UpAxis modelUp) {
    const UpAxisRow &up = upAxisRow(modelUp);
    if (up.degrees != 0.0f) {
        glRotatef(up.degrees, up.aboutX, up.aboutY, up.aboutZ);
    }
}

// The occlusion query of countNextDraw: asked for, running, or waiting to be read.
struct SampleCount {
    GLuint sampleQuery = 0;
    bool countWanted = false;
    bool countPending = false;
};

SampleCount &sampleCount() {
    return runPart<SampleCount>();
}

void readSampleCount(bool wait) {
    SampleCount &c = sampleCount();
    if (!c.countPending) {
        return;
    }
    GLuint available = GL_FALSE;
    if (!wait) {
        glGetQueryObjectuiv(c.sampleQuery, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available != GL_TRUE) {
            return;
        }
    }
    GLuint samples = 0;
    glGetQueryObjectuiv(c.sampleQuery, GL_QUERY_RESULT, &samples);
    c.countPending = false;
    for (void (*listener)(unsigned long) : frameListeners().samplesCounted) {
        listener(samples);
    }
}

} // namespace

void countNextDraw() {
    // GL 1.5's queries; GL_SAMPLES_PASSED is there on every context that has them.
    if (glBeginQuery == nullptr || glGetQueryObjectuiv == nullptr) {
        return;
    }
    sampleCount().countWanted = true;
}

void settleSampleCount() {
    readSampleCount(true);
}

void drawScene() {
    // Each part once a frame: the lookups stay out of the drawing.
    SceneState &s = scene();
    const FrameListeners &listeners = frameListeners();
    SampleCount &count = sampleCount();
    const float angle =
        static_cast<float>(static_cast<double>(s.frameCount) * 3.141592653589793 / 180.0);
    GLfloat lpos[4];
    if (s.orbitLight) {
        lpos[0] = 5.0f * std::sin(angle);
        lpos[1] = 5.0f * std::cos(angle);
    } else {
        lpos[0] = 0.0f;
        lpos[1] = 5.0f;
    }
    lpos[2] = 2.0f;
    lpos[3] = 1.0f;

    if (count.countPending) {
        readSampleCount(false);
    }
    for (void (*listener)() : listeners.beforeScene) {
        listener();
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Sent whatever program is current; with none current (key f) GL rejects it harmlessly.
    // Without GLSL the entry point may not exist at all.
    if (s.glslAvailable) {
        glUniform1fARB(s.timeLoc, s.frameCount);
    }

    glLoadIdentity();
    // --light: before the camera, so that GL takes the position in eye coordinates.
    if (s.lightFixed) {
        glLightfv(GL_LIGHT0, GL_POSITION, s.fixedLight);
    }
    placeCamera();
    // After the camera and before the spin: the light stays put in world space.
    if (!s.lightFixed) {
        glLightfv(GL_LIGHT0, GL_POSITION, lpos);
    }
    if (s.spinModel) {
        glRotatef(s.frameCount, 0.0f, 1.0f, 0.0f);
    }
    turnUpright(s.modelUp);
    for (void (*listener)() : listeners.beforeDraw) {
        listener();
    }
    // One query a build, and only while no result is waiting: a new build's draw is counted
    // once the one before has been read.
    const bool counting = count.countWanted && !count.countPending;
    if (counting) {
        if (count.sampleQuery == 0) {
            glGenQueries(1, &count.sampleQuery);
        }
        glBeginQuery(GL_SAMPLES_PASSED, count.sampleQuery);
        count.countWanted = false;
    }
    if (listeners.drawModel != nullptr) {
        listeners.drawModel();
    } else {
        glutSolidTeapot(1.0);
    }
    if (counting) {
        glEndQuery(GL_SAMPLES_PASSED);
        count.countPending = true;
    }
}

void drawFrame() {
    // Looked up once a frame, as the parts drawScene takes.
    const WindowEvents &events = windowEvents();
    drawScene();
    // Over the picture on screen only, never in the files; nothing while there is no text.
    drawMessageOverlay();
    for (void (*listener)() : frameListeners().overScreen) {
        listener();
    }
    glFlush();
    events.swapBuffers();
    for (void (*listener)() : frameListeners().afterFrame) {
        listener();
    }
    if (!clockPaused()) {
        SceneState &s = scene();
        s.frameCount = s.frameCount + 1.0f;
    }
    events.askForRedraw();
}

void onReshape(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The plain run's projection is deliberately independent of the aspect ratio, so a height
    // of 0 needs no care; the others follow the picture's (a window of no height keeps the
    // last one).
    CameraState &view = cameraState();
    if (view.projectionFollowsAspect && width > 0 && height > 0) {
        view.projectionAspect = static_cast<double>(width) / height;
    }
    loadProjection();
    glMatrixMode(GL_MODELVIEW);
}
