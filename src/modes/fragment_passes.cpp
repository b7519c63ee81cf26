// Fragment-only mode's buffers: their pictures, the passes that draw them each frame, and the
// frame before of the file's own pass.
//
// Each buffer is two textures with a framebuffer object each: a pass draws into the one its
// buffer did not draw into last, and once it is drawn every sampler given that buffer reads it
// (textures.h binds it on their units). So a pass reading a buffer drawn before it in the frame
// reads this frame's picture, and one reading its own buffer, or one drawn after it, the frame
// before's; nothing is copied.
#include "modes/fragment_passes.h"

#include <cstdio>

#include "inputs/input_report.h"
#include "inputs/mesh_draw.h"
#include "inputs/textures.h"
#include "inputs/uniform_sources.h"
#include "base/run.h"
#include "viewer/scene_state.h"

namespace {

struct Buffer {
    std::string name;
    GLuint program = 0;
    GLuint textures[2] = {0, 0};
    GLuint framebuffers[2] = {0, 0};
    // Which of the two holds the last picture drawn.
    int latest = 0;
};

// The buffers and the pictures they draw into.
struct BufferPictures {
    std::vector<Buffer> buffers;
    // The size the pictures were made for: the drawing's; 0 before the first frame.
    GLsizei width = 0;
    GLsizei height = 0;
    // The format the driver draws into: 32-bit floats, or 16-bit where it takes no more.
    GLenum floatFormat = GL_RGBA32F;
    bool floatsRefused = false;
    // Without framebuffer objects nothing here is drawn: buffers and the frame before read
    // black.
    bool noFramebuffers = false;
    // The file's own pass's picture of the frame before (backbuffer), copied after its draw.
    GLuint imageTexture = 0;
    GLuint imageFramebuffer = 0;
};

BufferPictures &bufferPictures() {
    return runPart<BufferPictures>();
}

const char *statusText(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "unsupported";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "incomplete attachment";
    default:
        return "incomplete";
    }
}

// A texture of format and size, cleared to 0, and a framebuffer object drawing into it; the
// framebuffer's status.
GLenum makePicture(GLenum format, GLsizei w, GLsizei h, GLuint &texture, GLuint &framebuffer) {
    // Made on the active unit, whose own texture (an image given to a sampler) is put back.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const bool floats = format != GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, GL_RGBA,
                 floats ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    // As the sites read a buffer: linear, clamped at the edges, no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return status;
}

void deletePicture(GLuint &texture, GLuint &framebuffer) {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    texture = framebuffer = 0;
}

// The framebuffers and the clear colour as they were, put back after the passes' own.
struct SavedState {
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    GLfloat clearColour[4] = {0, 0, 0, 0};
};

SavedState saveState() {
    SavedState saved;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &saved.readFramebuffer);
    return saved;
}

void restoreState(const SavedState &saved) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(saved.drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(saved.readFramebuffer));
}

// Every picture made anew for the drawing's size, all of them 0: a buffer starts black, and
// again whenever the drawing is resized.
void makePictures(GLsizei w, GLsizei h) {
    auto &passes = bufferPictures();
    SavedState saved = saveState();
    glGetFloatv(GL_COLOR_CLEAR_VALUE, saved.clearColour);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    while (glGetError() != GL_NO_ERROR) {
    }
    bool failed = false;
    for (Buffer &buffer : passes.buffers) {
        for (int i = 0; i < 2; ++i) {
            deletePicture(buffer.textures[i], buffer.framebuffers[i]);
            failed = makePicture(passes.floatFormat, w, h, buffer.textures[i],
                                 buffer.framebuffers[i]) != GL_FRAMEBUFFER_COMPLETE ||
                     failed;
        }
        buffer.latest = 0;
        bindBufferTexture(buffer.name, buffer.textures[0], w, h);
    }
    deletePicture(passes.imageTexture, passes.imageFramebuffer);
    failed = makePicture(GL_RGBA8, w, h, passes.imageTexture, passes.imageFramebuffer) !=
                 GL_FRAMEBUFFER_COMPLETE ||
             failed;
    bindBufferTexture("image", passes.imageTexture, w, h);
    const GLenum error = glGetError();
    if ((failed || error != GL_NO_ERROR) && !passes.floatsRefused) {
        // Said once: the frames go on, the buffers reading what the driver left in them.
        passes.floatsRefused = true;
        inputError(std::string("the buffers' pictures of ") + std::to_string(w) + " x " +
                   std::to_string(h) + " pixels cannot be made: " +
                   (error == GL_OUT_OF_MEMORY ? "the driver has no memory left for them"
                                              : "the driver refused them"));
    }
    glClearColor(saved.clearColour[0], saved.clearColour[1], saved.clearColour[2],
                 saved.clearColour[3]);
    restoreState(saved);
    passes.width = w;
    passes.height = h;
}

// Before the scene, every frame: each buffer's pass, in order, into its next picture.
void drawPasses() {
    auto &passes = bufferPictures();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] != passes.width || viewport[3] != passes.height) {
        makePictures(viewport[2], viewport[3]);
    }
    // The frame's clock moves on here, before the first pass, not at the file's own draw.
    tickLiveValuesAhead();
    const SavedState saved = saveState();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // The quad's matrices for the values taken from them, as the file's own pass has them.
    pushIdentityMatrices();
    for (Buffer &buffer : passes.buffers) {
        if (buffer.program == 0) {
            continue;
        }
        const int next = 1 - buffer.latest;
        glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffers[next]);
        glUseProgram(buffer.program);
        sendProgramLiveValues();
        drawUploadedMesh();
        buffer.latest = next;
        bindBufferTexture(buffer.name, buffer.textures[next], passes.width, passes.height);
    }
    popMatrices();
    glUseProgram(static_cast<GLuint>(current));
    restoreState(saved);
}

// The file's own pass, and its picture kept for the next frame when a sampler reads it.
void drawImagePass() {
    auto &passes = bufferPictures();
    drawUploadedMesh();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    if (current == 0 || !programReadsBuffer(static_cast<GLuint>(current), "image")) {
        return;
    }
    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawn));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, passes.imageFramebuffer);
    glBlitFramebuffer(0, 0, passes.width, passes.height, 0, 0, passes.width, passes.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bufferRedrawn("image");
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
}

} // namespace

void setUpBuffers(const std::vector<std::string> &names) {
    auto &passes = bufferPictures();
    for (const std::string &name : names) {
        Buffer buffer;
        buffer.name = name;
        passes.buffers.push_back(buffer);
    }
    if (!(GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object) || glGenFramebuffers == nullptr) {
        passes.noFramebuffers = true;
        if (!names.empty()) {
            const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
            inputError(std::string("the buffers cannot be drawn: OpenGL ") +
                       (version != nullptr ? version : "(unknown version)") +
                       " has no framebuffer objects (needs OpenGL 3.0)");
        }
        return;
    }
    if (names.empty()) {
        return;
    }
    // A picture of each float format the sites' buffers are, the wider first: the driver says
    // at once whether it draws into one.
    const SavedState saved = saveState();
    GLenum status = GL_FRAMEBUFFER_COMPLETE;
    for (const GLenum format : {GL_RGBA32F, GL_RGBA16F}) {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        status = makePicture(format, 4, 4, texture, framebuffer);
        deletePicture(texture, framebuffer);
        if (status == GL_FRAMEBUFFER_COMPLETE) {
            passes.floatFormat = format;
            break;
        }
    }
    restoreState(saved);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", status);
        inputError("buffer " + names[0] +
                   ": the driver cannot draw into a floating-point texture (RGBA32F or "
                   "RGBA16F: framebuffer " +
                   statusText(status) + ", status " + code + ")");
        passes.floatsRefused = true;
    }
}

bool buffersGiven() {
    auto &passes = bufferPictures();
    return !passes.buffers.empty();
}

std::size_t bufferCount() {
    auto &passes = bufferPictures();
    return passes.buffers.size();
}

void setBufferProgram(std::size_t index, GLuint program) {
    auto &passes = bufferPictures();
    passes.buffers[index].program = program;
}

GLuint bufferProgram(std::size_t index) {
    auto &passes = bufferPictures();
    return passes.buffers[index].program;
}

void startBufferPasses() {
    auto &passes = bufferPictures();
    if (passes.noFramebuffers || (passes.floatsRefused && !passes.buffers.empty())) {
        return;
    }
    setModelDrawer(drawImagePass);
    if (!passes.buffers.empty()) {
        addBeforeScene(drawPasses);
    } else {
        // Without buffers, the frame before is the one picture kept: made for the drawing's
        // size whenever it changes.
        addBeforeScene([] {
            if (!programReadsBuffer(scene().shaderProgram, "image")) {
                return;
            }
            auto &passes = bufferPictures();
            GLint viewport[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_VIEWPORT, viewport);
            if (viewport[2] != passes.width || viewport[3] != passes.height) {
                makePictures(viewport[2], viewport[3]);
            }
        });
    }
}

bool framesCarryOver() {
    auto &passes = bufferPictures();
    return !passes.buffers.empty() || programReadsBuffer(scene().shaderProgram, "image");
}
