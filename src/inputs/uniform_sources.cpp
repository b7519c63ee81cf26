// Live values for uniforms, computed and sent each frame they change.
#include "inputs/uniform_sources.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "inputs/uniform_values.h"
#include "viewer/scene_state.h"

namespace {

using Clock = std::chrono::steady_clock;

struct LiveBinding {
    GLint location;
    GLenum type;
    LiveSource source;
    int components;
    bool sent;
    GLfloat last[16];
};

constexpr int sourceCount = static_cast<int>(LiveSource::lightPosition) + 1;

// Made after each link, for each program drawn (fragment-only mode draws one a pass); the
// frame only reads and updates them in place.
struct ProgramBindings {
    GLuint program = 0;
    std::vector<LiveBinding> bindings;
};
std::vector<ProgramBindings> programs;
// The program whose bindings are being made.
std::size_t target = 0;

ProgramBindings *bindingsOf(GLuint program) {
    for (ProgramBindings &entry : programs) {
        if (entry.program == program) {
            return &entry;
        }
    }
    return nullptr;
}

// Each source is computed once a frame, however many uniforms it feeds.
GLfloat frameValues[sourceCount][16];
bool computed[sourceCount];

bool fixedRate = false;
double framesPerSecond = 60.0;
bool clockStarted = false;
Clock::time_point firstFrame;
std::time_t fixedDate = 0;
GLfloat mouseX = 0.0f;
GLfloat mouseY = 0.0f;

// The local date of the last whole second asked for, kept so that the C library's time-zone
// work is done once a second, not once a frame.
std::time_t dateSecond = -1;
GLfloat dateParts[4];

int componentsOf(GLenum type) {
    switch (type) {
    case GL_FLOAT_VEC2:
        return 2;
    case GL_FLOAT_VEC3:
        return 3;
    case GL_FLOAT_VEC4:
    case GL_FLOAT_MAT2:
        return 4;
    case GL_FLOAT_MAT3:
        return 9;
    case GL_FLOAT_MAT4:
        return 16;
    default:
        return 1;
    }
}

void localDate(std::time_t seconds, double fraction, GLfloat value[4]) {
    if (seconds != dateSecond) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &seconds);
#else
        localtime_r(&seconds, &local);
#endif
        dateParts[0] = static_cast<GLfloat>(local.tm_year + 1900);
        dateParts[1] = static_cast<GLfloat>(local.tm_mon + 1);
        dateParts[2] = static_cast<GLfloat>(local.tm_mday);
        dateParts[3] =
            static_cast<GLfloat>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
        dateSecond = seconds;
    }
    value[0] = dateParts[0];
    value[1] = dateParts[1];
    value[2] = dateParts[2];
    value[3] = dateParts[3] + static_cast<GLfloat>(fraction);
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

// The inverse transpose of the model-view matrix's upper left 3 x 3, as gl_NormalMatrix.
void normalMatrix(const GLfloat *m, GLfloat *out) {
    // Rows a b c, d e f, g h i.
    const double a = m[0];
    const double b = m[4];
    const double c = m[8];
    const double d = m[1];
    const double e = m[5];
    const double f = m[9];
    const double g = m[2];
    const double h = m[6];
    const double i = m[10];
    const double cofactors[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,
                                 -(b * i - c * h), a * i - c * g,    -(a * h - b * g),
                                 b * f - c * e,    -(a * f - c * d), a * e - b * d};
    const double determinant = a * cofactors[0] + b * cofactors[1] + c * cofactors[2];
    const double scale = determinant != 0.0 ? 1.0 / determinant : 0.0;
    // The inverse's transpose is the cofactor matrix over the determinant; row r of it is
    // cofactors[3r..3r+2], stored here column by column.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            out[column * 3 + row] = static_cast<GLfloat>(cofactors[row * 3 + column] * scale);
        }
    }
}

void onPointer(int x, int y) {
    mouseX = static_cast<GLfloat>(x);
    mouseY = static_cast<GLfloat>(glutGet(GLUT_WINDOW_HEIGHT) - 1 - y);
}

} // namespace

void sendLiveValues() {
    // @seconds counts from the first frame, even when a uniforms file gives it later.
    if (!clockStarted) {
        firstFrame = Clock::now();
        clockStarted = true;
    }
    if (programs.empty()) {
        return;
    }
    // With the fixed function chosen (key f) no program takes them: they are sent once the
    // program is current again.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    ProgramBindings *entry = bindingsOf(static_cast<GLuint>(current));
    if (entry == nullptr || current == 0) {
        return;
    }
    std::memset(computed, 0, sizeof computed);
    for (LiveBinding &binding : entry->bindings) {
        const int index = static_cast<int>(binding.source);
        if (!computed[index]) {
            computeLiveValue(binding.source, frameValues[index]);
            computed[index] = true;
        }
        const GLfloat *value = frameValues[index];
        const size_t bytes = static_cast<size_t>(binding.components) * sizeof(GLfloat);
        if (binding.sent && std::memcmp(binding.last, value, bytes) == 0) {
            continue;
        }
        std::memcpy(binding.last, value, bytes);
        binding.sent = true;
        sendFloatUniform(binding.location, binding.type, 1, binding.last);
    }
}

bool liveSourceFits(LiveSource source, GLenum type) {
    switch (source) {
    case LiveSource::frame:
    case LiveSource::seconds:
        return type == GL_FLOAT;
    case LiveSource::resolution:
        return type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3;
    case LiveSource::mouse:
        return type == GL_FLOAT_VEC2;
    case LiveSource::date:
    case LiveSource::lightPosition:
        return type == GL_FLOAT_VEC4;
    case LiveSource::modelView:
    case LiveSource::projection:
    case LiveSource::mvp:
        return type == GL_FLOAT_MAT4;
    case LiveSource::normalMatrix:
        return type == GL_FLOAT_MAT3;
    case LiveSource::none:
        break;
    }
    return false;
}

const char *liveSourceGives(LiveSource source) {
    switch (source) {
    case LiveSource::frame:
    case LiveSource::seconds:
        return "a float";
    case LiveSource::resolution:
        return "a vec2 (or a vec3 with z = 1)";
    case LiveSource::mouse:
        return "a vec2";
    case LiveSource::date:
    case LiveSource::lightPosition:
        return "a vec4";
    case LiveSource::modelView:
    case LiveSource::projection:
    case LiveSource::mvp:
        return "a mat4";
    case LiveSource::normalMatrix:
        return "a mat3";
    case LiveSource::none:
        break;
    }
    return "nothing";
}

void clearLiveBindings(GLuint program) {
    ProgramBindings *entry = bindingsOf(program);
    if (entry == nullptr) {
        programs.push_back({program, {}});
        entry = &programs.back();
    }
    entry->bindings.clear();
    target = static_cast<std::size_t>(entry - programs.data());
}

void forgetLiveBindings(GLuint program) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (programs[i].program == program) {
            programs.erase(programs.begin() + static_cast<std::ptrdiff_t>(i));
            target = 0;
            return;
        }
    }
}

void addLiveBinding(GLint location, GLenum type, LiveSource source) {
    removeLiveBinding(location);
    LiveBinding binding{};
    binding.location = location;
    binding.type = type;
    binding.source = source;
    binding.components = componentsOf(type);
    binding.sent = false;
    programs[target].bindings.push_back(binding);
}

void removeLiveBinding(GLint location) {
    if (target >= programs.size()) {
        return;
    }
    std::vector<LiveBinding> &bindings = programs[target].bindings;
    for (size_t i = 0; i < bindings.size(); ++i) {
        if (bindings[i].location == location) {
            bindings.erase(bindings.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

bool hasLiveBindings() {
    return std::any_of(programs.begin(), programs.end(),
                       [](const ProgramBindings &entry) { return !entry.bindings.empty(); });
}

void startLiveValues() {
    beforeDraw = sendLiveValues;
}

void useFixedFrameRate(double fps) {
    fixedRate = true;
    framesPerSecond = fps;
    fixedDate = std::time(nullptr);
}

void followPointer() {
    glutPassiveMotionFunc(onPointer);
    glutMotionFunc(onPointer);
}

void computeLiveValue(LiveSource source, GLfloat value[16]) {
    switch (source) {
    case LiveSource::frame:
        value[0] = frameTime;
        break;
    case LiveSource::seconds:
        if (fixedRate) {
            value[0] = static_cast<GLfloat>(static_cast<double>(frameTime) / framesPerSecond);
        } else {
            const Clock::time_point now = Clock::now();
            if (!clockStarted) {
                firstFrame = now;
                clockStarted = true;
            }
            value[0] =
                static_cast<GLfloat>(std::chrono::duration<double>(now - firstFrame).count());
        }
        break;
    case LiveSource::resolution: {
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        value[0] = static_cast<GLfloat>(viewport[2]);
        value[1] = static_cast<GLfloat>(viewport[3]);
        value[2] = 1.0f;
        break;
    }
    case LiveSource::mouse:
        value[0] = mouseX;
        value[1] = mouseY;
        break;
    case LiveSource::date:
        if (fixedRate) {
            localDate(fixedDate, 0.0, value);
        } else {
            const auto now = std::chrono::system_clock::now();
            const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
            const double fraction =
                std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds))
                    .count();
            localDate(seconds, fraction < 0.0 ? 0.0 : fraction, value);
        }
        break;
    case LiveSource::modelView:
        glGetFloatv(GL_MODELVIEW_MATRIX, value);
        break;
    case LiveSource::projection:
        glGetFloatv(GL_PROJECTION_MATRIX, value);
        break;
    case LiveSource::mvp: {
        GLfloat modelView[16];
        GLfloat projection[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        multiply(projection, modelView, value);
        break;
    }
    case LiveSource::normalMatrix: {
        GLfloat modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        normalMatrix(modelView, value);
        break;
    }
    case LiveSource::lightPosition:
        glGetLightfv(GL_LIGHT0, GL_POSITION, value);
        break;
    case LiveSource::none:
        break;
    }
}
