// Frames rendered to files, checked against the window's own frames in the same real context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fresh_run.h"
#include "modes/frame_output.h"
#include "gl_environment.h"
#include "test_paths.h"
#include "modes/options.h"
#include "png_file.h"
#include "process.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

Options oneFrame(long frame, const std::string &output, const std::string &vert,
                 const std::string &frag) {
    Options options;
    options.render = true;
    options.firstFrame = options.lastFrame = frame;
    options.output = output;
    options.positionals = {vert.c_str(), frag.c_str()};
    return options;
}

// Pixels that differ between two pictures of the same size; fails the test if any differs by
// more than one level in a channel. Mesa rasterises the window's buffers upside down
// relative to a framebuffer object, so interpolation rounds differently in a few pixels.
int differingPixels(const Image &a, const Image &b) {
    int count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const Rgb p = a.pixels[i];
        const Rgb q = b.pixels[i];
        const int most = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        EXPECT_LE(most, 1) << "pixel " << i % static_cast<size_t>(a.width) << ","
                           << i / static_cast<size_t>(a.width);
        count += most > 0 ? 1 : 0;
    }
    return count;
}

// The strongest form of "the same road": pixel for pixel what the window shows for that
// frame, with the light (phong) and the uniform (wobble) in play, top row first.
TEST(FrameOutput, AFileHoldsExactlyTheWindowsFrameOfTheSameNumber) {
    TempDir dir;
    for (const char *pair : {"phong", "wobble"}) {
        FreshRun fresh;
        resetSceneState();
        const std::string vert = examplePath(std::string(pair) + ".vert");
        const std::string frag = examplePath(std::string(pair) + ".frag");
        ASSERT_EQ(startViewerCapturingStdout(vert, frag), "");
        for (const long frame : {0L, 90L, 1234L}) {
            SCOPED_TRACE(testing::Message() << pair << " frame " << frame);
            // Left over from another frame, which must not carry into the file.
            scene().frameCount = 7.0f;
            const std::string path = dir.path + "/" + pair + std::to_string(frame) + ".png";
            ASSERT_EQ(renderFrames(oneFrame(frame, path, vert, frag)), 0);

            GLint bound = -1;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            EXPECT_EQ(bound, 0) << "the window's buffers are bound again";
            onReshape(500, 500);
            scene().frameCount = static_cast<float>(frame);
            drawFrame();
            const Image window = grabTestWindow();
            const PngFile png = readPng(path);
            ASSERT_TRUE(png.complete);
            EXPECT_GT(countLit(window), 10000) << "a real picture";
            ASSERT_EQ(png.image.width, window.width);
            ASSERT_EQ(png.image.height, window.height);
            EXPECT_LE(differingPixels(png.image, window), 50) << "of 250000";
        }
    }
}

// Spoils frame 2 of a sequence from the hook before the draw, in one of three ways.
GLuint emptyRenderbuffer = 0;
void emptyColourBufferAtFrame2() {
    if (scene().frameCount == 2.0f) {
        // A colour buffer without storage: the framebuffer is incomplete.
        glGenRenderbuffers(1, &emptyRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, emptyRenderbuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  emptyRenderbuffer);
    }
}
void noColourBufferAtFrame2() {
    if (scene().frameCount == 2.0f) {
        // Complete without one, but there is nothing to read the picture from.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    }
}
void badEnumAtFrame2() {
    if (scene().frameCount == 2.0f) {
        glEnable(GL_TEXTURE_2D + 1);
    }
}

TEST(FrameOutput, AFrameGlCouldNotDrawEndsTheRunNamingItAndIsNotWritten) {
    struct Case {
        const char *what;
        void (*hook)();
        std::string err;
    };
    const Case cases[] = {
        {"an incomplete framebuffer", emptyColourBufferAtFrame2,
         "shader-viewer: frame 2: OpenGL error 0x0506 (invalid framebuffer operation), "
         "framebuffer incomplete (status 0x8cd6); its file is not written\n"},
        {"no colour buffer to read", noColourBufferAtFrame2,
         "shader-viewer: frame 2: OpenGL error 0x0502 (invalid operation); its file is not "
         "written\n"},
        {"a GL error", badEnumAtFrame2,
         "shader-viewer: frame 2: OpenGL error 0x0500 (invalid enumerant); its file is not "
         "written\n"},
    };
    const std::string vert = examplePath("phong.vert");
    const std::string frag = examplePath("phong.frag");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FreshRun fresh;
        resetSceneState();
        ASSERT_EQ(startViewerCapturingStdout(vert, frag), "");
        TempDir dir;
        Options options = oneFrame(0, dir.path + "/%d.png", vert, frag);
        options.sequence = true;
        options.lastFrame = 5;
        addBeforeDraw(c.hook);
        testing::internal::CaptureStderr();
        const int status = renderFrames(options);
        const std::string err = testing::internal::GetCapturedStderr();
        glDeleteRenderbuffers(1, &emptyRenderbuffer);
        emptyRenderbuffer = 0;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.err);
        for (const std::string &name : filesIn(dir.path)) {
            EXPECT_TRUE(name == "0.png" || name == "1.png") << name;
            EXPECT_TRUE(readPng(dir.path + "/" + name).complete) << name;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "no error left behind";
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0) << "the window's buffers are bound again";
    }
}

} // namespace
