// Live values for uniforms, computed and sent each frame they change.
#include "inputs/uniform_sources.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "inputs/audio_channel.h"
#include "inputs/textures.h"
#include "inputs/uniform_inputs.h"
#include "inputs/uniform_values.h"
#include "program/passes.h"
#include "base/kind_table.h"
#include "base/run.h"
#include "viewer/camera.h"
#include "viewer/camera_control.h"
#include "viewer/frame_clock.h"
#include "viewer/pointer.h"
#include "viewer/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LiveBinding {
    GLint location;
    GLenum type;
    LiveSource source;
    // Floats sent: the type's, taken from the source's full value (a vec3 from a vec4, a mat3
    // from a mat4's upper left).
    int components;
    bool sent;
    GLfloat last[16];
};

constexpr int sourceCount = static_cast<int>(LiveSource::count);

// Made after each link, for each program drawn (fragment-only mode draws one a pass); the
// frame only reads and updates them in place.
struct ProgramBindings {
    GLuint program = 0;
    std::vector<LiveBinding> bindings;
};

// What several sources are made of, read or computed once a frame: GL's two matrices, the
// view and its inverse.
struct SceneMatrices {
    bool read = false;
    GLfloat modelView[16];
    GLfloat projection[16];
    GLfloat view[16];
    GLfloat viewInverse[16];
};

// The bindings of each program, and what the values are computed from.
struct LiveValues {
    // Made after each link, for each program drawn (fragment-only mode draws one a pass); the
    // frame only reads and updates them in place.
    std::vector<ProgramBindings> programs;
    // The program whose bindings are being made.
    std::size_t target = 0;

    // Each source is computed once a frame in its full form (a vec4, a mat4), however many
    // uniforms it feeds and of whatever types.
    GLfloat frameValues[sourceCount][16];
    bool computed[sourceCount];

    bool fixedRate = false;
    double framesPerSecond = 60.0;
    std::time_t fixedDate = 0;
    GLfloat mouseX = 0.0f;
    GLfloat mouseY = 0.0f;
    // The quad's identity matrices: the view is identity for it.
    bool identityView = false;

    // The frame's clock, moved on once a frame: @delta, the window's clock's seconds since the
    // frame before (0 while Space holds it), and @framerate, the frames drawn a second.
    bool frameTicked = false;
    Clock::time_point lastFrame;
    double lastClockSeconds = 0.0;
    double frameDelta = 0.0;
    double smoothedDelta = 0.0;

    // The left button's state for a vec4 @mouse: xy follow the pointer while it is held, zw where
    // the press began.
    GLfloat dragX = 0.0f;
    GLfloat dragY = 0.0f;
    GLfloat pressX = 0.0f;
    GLfloat pressY = 0.0f;
    bool buttonHeld = false;
    bool pressPending = false;
    bool pressFresh = false;

    // The local date of the last whole second asked for, kept so that the C library's time-zone
    // work is done once a second, not once a frame.
    std::time_t dateSecond = -1;
    GLfloat dateParts[4];
    // What several sources are made of, read once a frame.
    SceneMatrices frameMatrices;
    // Set when the frame's clock was moved on ahead of the frame's draw (fragment-only mode's
    // buffer passes, drawn first), so that the draw does not move it again.
    bool tickedAhead = false;
    // The program whose values are being computed: a channel's image is its pass's.
    GLuint valuesProgram = 0;
};

LiveValues &liveValues() {
    return runPart<LiveValues>();
}

ProgramBindings *bindingsOf(GLuint program) {
    auto &live = liveValues();
    for (ProgramBindings &entry : live.programs) {
        if (entry.program == program) {
            return &entry;
        }
    }
    return nullptr;
}

void localDate(std::time_t seconds, double fraction, GLfloat value[4]) {
    auto &live = liveValues();
    if (seconds != live.dateSecond) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &seconds);
#else
        localtime_r(&seconds, &local);
#endif
        live.dateParts[0] = static_cast<GLfloat>(local.tm_year + 1900);
        live.dateParts[1] = static_cast<GLfloat>(local.tm_mon + 1);
        live.dateParts[2] = static_cast<GLfloat>(local.tm_mday);
        live.dateParts[3] =
            static_cast<GLfloat>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
        live.dateSecond = seconds;
    }
    value[0] = live.dateParts[0];
    value[1] = live.dateParts[1];
    value[2] = live.dateParts[2];
    value[3] = live.dateParts[3] + static_cast<GLfloat>(fraction);
}

// out = a * b, 4 x 4, column by column.
void multiply(const GLfloat *a, const GLfloat *b, GLfloat *out) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            GLfloat sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            out[column * 4 + row] = sum;
        }
    }
}

// out = m * v, a 4 x 4 matrix and a vec4.
void transform(const GLfloat *m, const GLfloat *v, GLfloat *out) {
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
}

void setIdentity(GLfloat *m) {
    for (int i = 0; i < 16; ++i) {
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
}

// The inverse of a 4 x 4 matrix by its cofactors, in double: zeros for a singular one.
void invert(const GLfloat *m, GLfloat *out) {
    double a[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = m[i];
    }
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    const double determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    const double scale = determinant != 0.0 ? 1.0 / determinant : 0.0;
    for (int i = 0; i < 16; ++i) {
        out[i] = static_cast<GLfloat>(inv[i] * scale);
    }
}

const SceneMatrices &sceneMatrices() {
    auto &live = liveValues();
    if (!live.frameMatrices.read) {
        glGetFloatv(GL_MODELVIEW_MATRIX, live.frameMatrices.modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, live.frameMatrices.projection);
        // The view the shaders see: the camera's, or identity for the quad.
        if (live.identityView) {
            setIdentity(live.frameMatrices.view);
        } else {
            cameraViewMatrix(live.frameMatrices.view);
        }
        invert(live.frameMatrices.view, live.frameMatrices.viewInverse);
        live.frameMatrices.read = true;
    }
    return live.frameMatrices;
}

// The model matrix: the view undone from the model-view matrix GL holds at the draw, so that
// @view x @model is @modelview whatever the scene put between the camera and the model.
void modelMatrix(GLfloat *m) {
    const SceneMatrices &matrices = sceneMatrices();
    multiply(matrices.viewInverse, matrices.modelView, m);
}

void mvpMatrix(GLfloat *m) {
    const SceneMatrices &matrices = sceneMatrices();
    multiply(matrices.projection, matrices.modelView, m);
}

// Light 0 in world coordinates. GL keeps it in eye coordinates, as the camera's view placed
// it: the quad's identity view does not move it.
void worldLight(GLfloat *value) {
    GLfloat eye[4];
    GLfloat view[16];
    GLfloat viewInverse[16];
    glGetLightfv(GL_LIGHT0, GL_POSITION, eye);
    cameraViewMatrix(view);
    invert(view, viewInverse);
    transform(viewInverse, eye, value);
}

// A world point or direction in the model's own coordinates.
void toModel(const GLfloat *world, GLfloat *value) {
    GLfloat model[16];
    GLfloat modelInverse[16];
    modelMatrix(model);
    invert(model, modelInverse);
    transform(modelInverse, world, value);
}

// The floats a uniform of type takes from a source: its type's numbers (only types a source
// fits are bound).
int componentsOf(GLenum type) {
    const UniformType *known = uniformType(type);
    return known != nullptr ? known->components : 1;
}

// Takes what a uniform of type reads from a source's full value: the first components of a
// vec4, the upper left of a mat4; a vec2 @mouse the pointer, kept after the click state.
// components: the type's.
void narrow(LiveSource source, const GLfloat *full, GLenum type, int components, GLfloat *out) {
    if (source == LiveSource::mouse && type == GL_FLOAT_VEC2) {
        full += 4;
    }
    switch (type) {
    case GL_FLOAT_MAT2:
    case GL_FLOAT_MAT3: {
        const int size = type == GL_FLOAT_MAT2 ? 2 : 3;
        for (int column = 0; column < size; ++column) {
            for (int row = 0; row < size; ++row) {
                out[column * size + row] = full[column * 4 + row];
            }
        }
        break;
    }
    default:
        std::memcpy(out, full, static_cast<size_t>(components) * sizeof(GLfloat));
        break;
    }
}

// The full value of a source, as computeLiveValue gives it for its widest type.
void computeFull(LiveSource source, GLfloat value[16]);

void onPointer(int x, int y) {
    auto &live = liveValues();
    live.mouseX = static_cast<GLfloat>(x);
    live.mouseY = static_cast<GLfloat>(glutGet(GLUT_WINDOW_HEIGHT) - 1 - y);
}

void onDrag(int x, int y) {
    auto &live = liveValues();
    onPointer(x, y);
    if (live.buttonHeld) {
        live.dragX = live.mouseX;
        live.dragY = live.mouseY;
    }
}

// Only the left button makes a click, as the shaders written for a click state expect; the
// other buttons are left to the window's own uses.
void onButton(int button, int state, int x, int y) {
    auto &live = liveValues();
    onPointer(x, y);
    if (button != GLUT_LEFT_BUTTON) {
        return;
    }
    if (state == GLUT_DOWN) {
        live.buttonHeld = true;
        live.pressPending = true;
        live.dragX = live.pressX = live.mouseX;
        live.dragY = live.pressY = live.mouseY;
    } else {
        live.buttonHeld = false;
    }
}

// Once a frame, whether or not a program takes the values: the frame's own clock.
void tickFrame() {
    auto &live = liveValues();
    const Clock::time_point now = Clock::now();
    // @seconds counts from the first frame, even when a uniforms file gives it later.
    startClock();
    const double seconds = clockSeconds();
    live.frameDelta = live.frameTicked ? seconds - live.lastClockSeconds : 0.0;
    live.lastClockSeconds = seconds;
    const double drawn =
        live.frameTicked ? std::chrono::duration<double>(now - live.lastFrame).count() : 0.0;
    // About the last ten frames: steady enough to read, quick to follow a change.
    if (drawn > 0.0) {
        live.smoothedDelta =
            live.smoothedDelta > 0.0 ? 0.9 * live.smoothedDelta + 0.1 * drawn : drawn;
    }
    live.lastFrame = now;
    live.frameTicked = true;
    live.pressFresh = live.pressPending;
    live.pressPending = false;
}

// Whether a program in use reads the pointer: then it is the shader's, not the camera's.
bool mouseBound() {
    auto &live = liveValues();
    return std::any_of(live.programs.begin(), live.programs.end(),
                       [](const ProgramBindings &entry) {
                           return std::any_of(entry.bindings.begin(), entry.bindings.end(),
                                              [](const LiveBinding &binding) {
                                                  return binding.source == LiveSource::mouse;
                                              });
                       });
}

// The current program's values, as the frame's clock gives them.
void sendCurrentValues() {
    auto &live = liveValues();
    if (live.programs.empty()) {
        return;
    }
    // With the fixed function chosen (key f) no program takes them: they are sent once the
    // program is current again.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    ProgramBindings *entry = current != 0 ? bindingsOf(static_cast<GLuint>(current)) : nullptr;
    if (entry == nullptr) {
        return;
    }
    live.valuesProgram = static_cast<GLuint>(current);
    std::memset(live.computed, 0, sizeof live.computed);
    live.frameMatrices.read = false;
    for (LiveBinding &binding : entry->bindings) {
        const int index = static_cast<int>(binding.source);
        if (!live.computed[index]) {
            computeFull(binding.source, live.frameValues[index]);
            live.computed[index] = true;
        }
        GLfloat value[16];
        narrow(binding.source, live.frameValues[index], binding.type, binding.components, value);
        const size_t bytes = static_cast<size_t>(binding.components) * sizeof(GLfloat);
        if (binding.sent && std::memcmp(binding.last, value, bytes) == 0) {
            continue;
        }
        std::memcpy(binding.last, value, bytes);
        binding.sent = true;
        if (binding.type == GL_INT) {
            glUniform1i(binding.location, static_cast<GLint>(value[0]));
        } else if (binding.type == GL_UNSIGNED_INT) {
            glUniform1ui(binding.location, static_cast<GLuint>(value[0]));
        } else {
            sendFloatUniform(binding.location, binding.type, 1, binding.last);
        }
    }
}

void sendLiveValues() {
    auto &live = liveValues();
    if (!live.tickedAhead) {
        tickFrame();
    }
    live.tickedAhead = false;
    sendCurrentValues();
}

void computeFrame(LiveSource /*source*/, GLfloat value[16]) {
    value[0] = scene().frameCount;
}

// Brought to the frame's time before the frame (audio_channel.h).
void computeVolume(LiveSource /*source*/, GLfloat value[16]) {
    value[0] = audioVolume();
}

void computeSeconds(LiveSource /*source*/, GLfloat value[16]) {
    auto &live = liveValues();
    if (live.fixedRate) {
        value[0] =
            static_cast<GLfloat>(static_cast<double>(scene().frameCount) / live.framesPerSecond);
    } else {
        // The window's clock, which Space stops.
        value[0] = static_cast<GLfloat>(clockSeconds());
    }
}

void computeDelta(LiveSource /*source*/, GLfloat value[16]) {
    auto &live = liveValues();
    value[0] = static_cast<GLfloat>(live.fixedRate ? 1.0 / live.framesPerSecond : live.frameDelta);
}

void computeFrameRate(LiveSource /*source*/, GLfloat value[16]) {
    auto &live = liveValues();
    value[0] = static_cast<GLfloat>(
        live.fixedRate ? live.framesPerSecond
                       : (live.smoothedDelta > 0.0 ? 1.0 / live.smoothedDelta : 0.0));
}

void computeResolution(LiveSource /*source*/, GLfloat value[16]) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    value[0] = static_cast<GLfloat>(viewport[2]);
    value[1] = static_cast<GLfloat>(viewport[3]);
    value[2] = 1.0f;
}

void computeMouse(LiveSource /*source*/, GLfloat value[16]) {
    auto &live = liveValues();
    // A vec4 reads the click state: z is negative once the button is released, w negative
    // after the press's first frame. A vec2 reads the pointer, from value[4].
    value[0] = live.dragX;
    value[1] = live.dragY;
    value[2] = live.buttonHeld ? live.pressX : -live.pressX;
    value[3] = live.pressFresh ? live.pressY : -live.pressY;
    value[4] = live.mouseX;
    value[5] = live.mouseY;
}

void computeDate(LiveSource /*source*/, GLfloat value[16]) {
    auto &live = liveValues();
    if (live.fixedRate) {
        localDate(live.fixedDate, 0.0, value);
    } else {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        const double fraction =
            std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds))
                .count();
        localDate(seconds, fraction < 0.0 ? 0.0 : fraction, value);
    }
}

void computeSiteDate(LiveSource /*source*/, GLfloat value[16]) {
    computeFull(LiveSource::date, value);
    value[1] -= 1.0f;
}

void computeMouseFraction(LiveSource /*source*/, GLfloat value[16]) {
    auto &live = liveValues();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    value[0] = viewport[2] > 0 ? live.mouseX / static_cast<GLfloat>(viewport[2]) : 0.0f;
    value[1] = viewport[3] > 0 ? live.mouseY / static_cast<GLfloat>(viewport[3]) : 0.0f;
}

void computeSurfaceSize(LiveSource /*source*/, GLfloat value[16]) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    value[0] = viewport[3] > 0
                   ? static_cast<GLfloat>(viewport[2]) / static_cast<GLfloat>(viewport[3])
                   : 1.0f;
    value[1] = 1.0f;
}

void computeChannelResolution(LiveSource source, GLfloat value[16]) {
    auto &live = liveValues();
    const int channel = static_cast<int>(source) - static_cast<int>(LiveSource::channel0Resolution);
    int width = 0;
    int height = 0;
    samplerImageSize("iChannel" + std::to_string(channel), programPass(live.valuesProgram), width,
                     height);
    value[0] = static_cast<GLfloat>(width);
    value[1] = static_cast<GLfloat>(height);
    value[2] = width > 0 ? 1.0f : 0.0f;
}

void computeModelView(LiveSource /*source*/, GLfloat value[16]) {
    std::memcpy(value, sceneMatrices().modelView, sizeof(SceneMatrices::modelView));
}

void computeProjection(LiveSource /*source*/, GLfloat value[16]) {
    std::memcpy(value, sceneMatrices().projection, sizeof(SceneMatrices::projection));
}

void computeMvp(LiveSource /*source*/, GLfloat value[16]) {
    mvpMatrix(value);
}

void computeNormalMatrix(LiveSource /*source*/, GLfloat value[16]) {
    // The inverse transpose of the model-view matrix; its upper left 3 x 3 is
    // gl_NormalMatrix, the inverse transpose of the model-view's upper left.
    GLfloat inverse[16];
    invert(sceneMatrices().modelView, inverse);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            value[column * 4 + row] = inverse[row * 4 + column];
        }
    }
}

void computeLightPosition(LiveSource /*source*/, GLfloat value[16]) {
    glGetLightfv(GL_LIGHT0, GL_POSITION, value);
}

void computeModel(LiveSource /*source*/, GLfloat value[16]) {
    modelMatrix(value);
}

void computeView(LiveSource /*source*/, GLfloat value[16]) {
    std::memcpy(value, sceneMatrices().view, sizeof(SceneMatrices::view));
}

void computeCamera(LiveSource /*source*/, GLfloat value[16]) {
    for (int i = 0; i < 3; ++i) {
        value[i] = static_cast<GLfloat>(cameraState().camera.eye[i]);
    }
    value[3] = 1.0f;
}

void computeLight(LiveSource /*source*/, GLfloat value[16]) {
    worldLight(value);
}

void computeModelCamera(LiveSource /*source*/, GLfloat value[16]) {
    // The eye (w 1) and the light (a direction keeps w 0) taken back through the model
    // matrix, for a shader that lights the model in its own coordinates.
    const GLfloat eye[4] = {static_cast<GLfloat>(cameraState().camera.eye[0]),
                            static_cast<GLfloat>(cameraState().camera.eye[1]),
                            static_cast<GLfloat>(cameraState().camera.eye[2]), 1.0f};
    toModel(eye, value);
}

void computeModelLight(LiveSource /*source*/, GLfloat value[16]) {
    GLfloat world[4];
    worldLight(world);
    toModel(world, value);
}

void computeIdentity(LiveSource /*source*/, GLfloat value[16]) {
    setIdentity(value);
}

void computeModelInverse(LiveSource /*source*/, GLfloat value[16]) {
    GLfloat model[16];
    modelMatrix(model);
    invert(model, value);
}

void computeViewInverse(LiveSource /*source*/, GLfloat value[16]) {
    std::memcpy(value, sceneMatrices().viewInverse, sizeof(SceneMatrices::viewInverse));
}

void computeProjectionInverse(LiveSource /*source*/, GLfloat value[16]) {
    invert(sceneMatrices().projection, value);
}

void computeModelViewInverse(LiveSource /*source*/, GLfloat value[16]) {
    invert(sceneMatrices().modelView, value);
}

void computeMvpInverse(LiveSource /*source*/, GLfloat value[16]) {
    GLfloat mvp[16];
    mvpMatrix(mvp);
    invert(mvp, value);
}

// How each live source's full value is taken each frame, in LiveSource's order (what each is,
// as settings name it and messages describe it, is live_sources.cpp's).
struct LiveRow {
    LiveSource source;
    void (*compute)(LiveSource source, GLfloat value[16]);
};

constexpr LiveRow liveRows[] = {
    {LiveSource::none, nullptr},
    {LiveSource::frame, computeFrame},
    {LiveSource::seconds, computeSeconds},
    {LiveSource::resolution, computeResolution},
    {LiveSource::mouse, computeMouse},
    {LiveSource::date, computeDate},
    {LiveSource::modelView, computeModelView},
    {LiveSource::projection, computeProjection},
    {LiveSource::mvp, computeMvp},
    {LiveSource::normalMatrix, computeNormalMatrix},
    {LiveSource::lightPosition, computeLightPosition},
    {LiveSource::model, computeModel},
    {LiveSource::view, computeView},
    {LiveSource::camera, computeCamera},
    {LiveSource::light, computeLight},
    {LiveSource::identity, computeIdentity},
    {LiveSource::modelInverse, computeModelInverse},
    {LiveSource::viewInverse, computeViewInverse},
    {LiveSource::projectionInverse, computeProjectionInverse},
    {LiveSource::modelViewInverse, computeModelViewInverse},
    {LiveSource::mvpInverse, computeMvpInverse},
    {LiveSource::modelCamera, computeModelCamera},
    {LiveSource::modelLight, computeModelLight},
    {LiveSource::delta, computeDelta},
    {LiveSource::frameRate, computeFrameRate},
    {LiveSource::volume, computeVolume},
    {LiveSource::siteDate, computeSiteDate},
    {LiveSource::mouseFraction, computeMouseFraction},
    {LiveSource::surfaceSize, computeSurfaceSize},
    {LiveSource::channel0Resolution, computeChannelResolution},
    {LiveSource::channel1Resolution, computeChannelResolution},
    {LiveSource::channel2Resolution, computeChannelResolution},
    {LiveSource::channel3Resolution, computeChannelResolution},
};

static_assert(oneRowEachInOrder(liveRows, &LiveRow::source),
              "one row for each live source, in LiveSource's order");

const LiveRow &liveRow(LiveSource source) {
    return liveRows[static_cast<int>(source)];
}

void computeFull(LiveSource source, GLfloat value[16]) {
    const LiveRow &row = liveRow(source);
    if (row.compute != nullptr) {
        row.compute(source, value);
    }
}

} // namespace

void tickLiveValuesAhead() {
    auto &live = liveValues();
    tickFrame();
    live.tickedAhead = true;
}

void sendProgramLiveValues() {
    sendCurrentValues();
}

void clearLiveBindings(GLuint program) {
    auto &live = liveValues();
    ProgramBindings *entry = bindingsOf(program);
    if (entry == nullptr) {
        live.programs.push_back({program, {}});
        entry = &live.programs.back();
    }
    entry->bindings.clear();
    live.target = static_cast<std::size_t>(entry - live.programs.data());
}

void forgetLiveBindings(GLuint program) {
    auto &live = liveValues();
    for (std::size_t i = 0; i < live.programs.size(); ++i) {
        if (live.programs[i].program == program) {
            live.programs.erase(live.programs.begin() + static_cast<std::ptrdiff_t>(i));
            live.target = 0;
            return;
        }
    }
}

void addLiveBinding(GLint location, GLenum type, LiveSource source) {
    auto &live = liveValues();
    removeLiveBinding(location);
    LiveBinding binding{};
    binding.location = location;
    binding.type = type;
    binding.source = source;
    binding.components = componentsOf(type);
    binding.sent = false;
    live.programs[live.target].bindings.push_back(binding);
}

void removeLiveBinding(GLint location) {
    auto &live = liveValues();
    if (live.target >= live.programs.size()) {
        return;
    }
    std::vector<LiveBinding> &bindings = live.programs[live.target].bindings;
    for (size_t i = 0; i < bindings.size(); ++i) {
        if (bindings[i].location == location) {
            bindings.erase(bindings.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool hasLiveBindings() {
    auto &live = liveValues();
    return std::any_of(live.programs.begin(), live.programs.end(),
                       [](const ProgramBindings &entry) { return !entry.bindings.empty(); });
}

LiveSource liveSourceAt(GLuint program, GLint location) {
    const ProgramBindings *entry = bindingsOf(program);
    if (entry != nullptr) {
        for (const LiveBinding &binding : entry->bindings) {
            if (binding.location == location) {
                return binding.source;
            }
        }
    }
    return LiveSource::none;
}

void startLiveValues() {
    addBeforeDraw(sendLiveValues);
}

void useFixedFrameRate(double fps) {
    auto &live = liveValues();
    live.fixedRate = true;
    live.framesPerSecond = fps;
    live.fixedDate = std::time(nullptr);
}

void followPointer() {
    PointerListener listener;
    listener.button = onButton;
    listener.drag = onDrag;
    listener.move = onPointer;
    listenToPointer(listener);
    pointerOwner().shaderReadsPointer = mouseBound;
}

void useIdentityView(bool identity) {
    auto &live = liveValues();
    live.identityView = identity;
}

void computeLiveValue(LiveSource source, GLenum type, GLfloat value[16]) {
    auto &live = liveValues();
    live.frameMatrices.read = false;
    GLfloat full[16] = {};
    computeFull(source, full);
    narrow(source, full, type, componentsOf(type), value);
}
