// Draws the frames of the teapot scene and keeps the projection in step with the window.
#include "viewer/render.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cmath>

#include "viewer/camera.h"
#include "viewer/frame_clock.h"
#include "viewer/message_overlay.h"
#include "viewer/scene_state.h"
#include "viewer/up_axis.h"

namespace {

// --up: the model's up axis brought onto y by its row's quarter or half turn.
void turnUpright() {
    const UpAxisRow &up = upAxisRow(modelUp);
    if (up.degrees != 0.0f) {
        glRotatef(up.degrees, up.aboutX, up.aboutY, up.aboutZ);
    }
}

// The occlusion query of countNextDraw: asked for, running, or waiting to be read.
GLuint sampleQuery = 0;
bool countWanted = false;
bool countPending = false;

void readSampleCount(bool wait) {
    if (!countPending) {
        return;
    }
    GLuint available = GL_FALSE;
    if (!wait) {
        glGetQueryObjectuiv(sampleQuery, GL_QUERY_RESULT_AVAILABLE, &available);
        if (available != GL_TRUE) {
            return;
        }
    }
    GLuint samples = 0;
    glGetQueryObjectuiv(sampleQuery, GL_QUERY_RESULT, &samples);
    countPending = false;
    if (samplesCounted != nullptr) {
        samplesCounted(samples);
    }
}

} // namespace

void countNextDraw() {
    // GL 1.5's queries; GL_SAMPLES_PASSED is there on every context that has them.
    if (glBeginQuery == nullptr || glGetQueryObjectuiv == nullptr) {
        return;
    }
    countWanted = true;
}

void settleSampleCount() {
    readSampleCount(true);
}

void drawScene() {
    const float angle =
        static_cast<float>(static_cast<double>(frameTime) * 3.141592653589793 / 180.0);
    GLfloat lpos[4];
    if (orbitLight) {
        lpos[0] = 5.0f * std::sin(angle);
        lpos[1] = 5.0f * std::cos(angle);
    } else {
        lpos[0] = 0.0f;
        lpos[1] = 5.0f;
    }
    lpos[2] = 2.0f;
    lpos[3] = 1.0f;

    if (countPending) {
        readSampleCount(false);
    }
    if (beforeScene != nullptr) {
        beforeScene();
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Sent whatever program is current; with none current (key f) GL rejects it harmlessly.
    // Without GLSL the entry point may not exist at all.
    if (glslAvailable) {
        glUniform1fARB(timeLoc, frameTime);
    }

    glLoadIdentity();
    // --light: before the camera, so that GL takes the position in eye coordinates.
    if (lightFixed) {
        glLightfv(GL_LIGHT0, GL_POSITION, fixedLight);
    }
    placeCamera();
    // After the camera and before the spin: the light stays put in world space.
    if (!lightFixed) {
        glLightfv(GL_LIGHT0, GL_POSITION, lpos);
    }
    if (rotateTeapot) {
        glRotatef(frameTime, 0.0f, 1.0f, 0.0f);
    }
    turnUpright();
    if (beforeDraw != nullptr) {
        beforeDraw();
    }
    // One query a build, and only while no result is waiting: a new build's draw is counted
    // once the one before has been read.
    const bool counting = countWanted && !countPending;
    if (counting) {
        if (sampleQuery == 0) {
            glGenQueries(1, &sampleQuery);
        }
        glBeginQuery(GL_SAMPLES_PASSED, sampleQuery);
        countWanted = false;
    }
    if (drawModel != nullptr) {
        drawModel();
    } else {
        glutSolidTeapot(1.0);
    }
    if (counting) {
        glEndQuery(GL_SAMPLES_PASSED);
        countPending = true;
    }
}

void drawFrame() {
    drawScene();
    // Over the picture on screen only, never in the files; nothing while there is no text.
    drawMessageOverlay();
    glFlush();
    glutSwapBuffers();
    if (afterFrame != nullptr) {
        afterFrame();
    }
    if (!clockPaused()) {
        frameTime = frameTime + 1.0f;
    }
    glutPostRedisplay();
}

void onReshape(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The plain run's projection is deliberately independent of the aspect ratio, so a height
    // of 0 needs no care; the others follow the picture's (a window of no height keeps the
    // last one).
    if (projectionFollowsAspect && width > 0 && height > 0) {
        projectionAspect = static_cast<double>(width) / height;
    }
    loadProjection();
    glMatrixMode(GL_MODELVIEW);
}
