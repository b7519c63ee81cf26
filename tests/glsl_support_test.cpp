// Contexts without GLSL, made in the real context by taking away what GLEW found: Mesa
// cannot switch off ARB_shader_objects, nor fail GLEW for a context it has made, on demand.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <ostream>
#include <string>

#include "fresh_run.h"
#include "gl_environment.h"
#include "test_paths.h"
#include "viewer/keyboard.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

namespace {

// What GLEW knows about the context's shader support, saved and put back whole.
struct GlewShaderState {
    GLboolean version20 = __GLEW_VERSION_2_0;
    GLboolean shaderObjects = __GLEW_ARB_shader_objects;
    PFNGLCREATESHADERPROC createShader = __glewCreateShader;
    PFNGLSHADERSOURCEPROC shaderSource = __glewShaderSource;
    PFNGLCOMPILESHADERPROC compileShader = __glewCompileShader;
    PFNGLCREATEPROGRAMPROC createProgram = __glewCreateProgram;
    PFNGLLINKPROGRAMPROC linkProgram = __glewLinkProgram;
    PFNGLUSEPROGRAMPROC useProgram = __glewUseProgram;
    PFNGLATTACHOBJECTARBPROC attachObject = __glewAttachObjectARB;
    PFNGLGETUNIFORMLOCATIONARBPROC getUniformLocation = __glewGetUniformLocationARB;
    PFNGLGETOBJECTPARAMETERIVARBPROC getObjectParameter = __glewGetObjectParameterivARB;
    PFNGLGETINFOLOGARBPROC getInfoLog = __glewGetInfoLogARB;
    PFNGLUNIFORM1FARBPROC uniform1f = __glewUniform1fARB;

    void restore() const {
        __GLEW_VERSION_2_0 = version20;
        __GLEW_ARB_shader_objects = shaderObjects;
        __glewCreateShader = createShader;
        __glewShaderSource = shaderSource;
        __glewCompileShader = compileShader;
        __glewCreateProgram = createProgram;
        __glewLinkProgram = linkProgram;
        __glewUseProgram = useProgram;
        __glewAttachObjectARB = attachObject;
        __glewGetUniformLocationARB = getUniformLocation;
        __glewGetObjectParameterivARB = getObjectParameter;
        __glewGetInfoLogARB = getInfoLog;
        __glewUniform1fARB = uniform1f;
    }
};

// GLX hands out an address for any name, so a context that lacks a feature may still leave
// GLEW with its entry points: only the flag says the feature is not there.
void unadvertiseGl20() {
    __GLEW_VERSION_2_0 = GL_FALSE;
}

void unadvertiseShaderObjects() {
    __GLEW_ARB_shader_objects = GL_FALSE;
}

void takeAwayGl20() {
    __GLEW_VERSION_2_0 = GL_FALSE;
    __glewCreateShader = nullptr;
    __glewShaderSource = nullptr;
    __glewCompileShader = nullptr;
    __glewCreateProgram = nullptr;
    __glewLinkProgram = nullptr;
    __glewUseProgram = nullptr;
}

void takeAwayShaderObjects() {
    __GLEW_ARB_shader_objects = GL_FALSE;
    __glewAttachObjectARB = nullptr;
    __glewGetUniformLocationARB = nullptr;
    __glewGetObjectParameterivARB = nullptr;
    __glewGetInfoLogARB = nullptr;
    __glewUniform1fARB = nullptr;
}

struct Case {
    const char *what;
    GLenum glewResult;
    void (*takeAway)();
    const char *says;
};

// Printed by GoogleTest in place of the case's raw bytes.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.what;
}

class WithoutGlslTest : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override { resetSceneState(); }
    void TearDown() override {
        saved.restore();
        ASSERT_TRUE(checkGlslSupport(GLEW_OK)) << "GLSL is back for the tests that follow";
        resetSceneState();
    }
    const GlewShaderState saved{};
    FreshRun fresh;
};

TEST_P(WithoutGlslTest, SaysWhatIsMissingAndDrawsWithTheFixedFunction) {
    const Case &c = GetParam();
    c.takeAway();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(checkGlslSupport(c.glewResult));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("shader-viewer: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("drawing with the fixed-function pipeline\n"), std::string::npos) << err;
    EXPECT_FALSE(scene().glslAvailable);

    // Where the entry points are gone, any call through one would crash here; where they are
    // still there, they must not be used either: no program, the red teapot.
    EXPECT_EQ(startViewerCapturingStdout(fixturePath("green.vert"), fixturePath("green.frag")), "");
    EXPECT_EQ(scene().shaderProgram, 0u);
    for (const char key : {'s', 'f', 's'}) {
        onKey(static_cast<unsigned char>(key), 0, 0);
    }
    drawFrame();
    drawFrame();
    EXPECT_EQ(scene().frameCount, 2.0f);
    EXPECT_TRUE(isReddish(grabTestWindow().at(250, 250)))
        << "the red fixed-function teapot, not the green pair";
}

void takeAwayNothing() {}
void takeAwayBoth() {
    takeAwayGl20();
    takeAwayShaderObjects();
}
void takeAwayInfoLogEntryPoint() {
    __glewGetInfoLogARB = nullptr;
}

const Case withoutGlslCases[] = {
    {"GlewFailed", GLEW_ERROR_NO_GL_VERSION, takeAwayNothing, "GLEW could not be initialised ("},
    {"Gl20WithoutShaderObjects", GLEW_OK, unadvertiseShaderObjects, "(needs ARB_shader_objects)"},
    {"Gl20WithoutShaderObjectsEntryPoints", GLEW_OK, takeAwayShaderObjects,
     "(needs ARB_shader_objects)"},
    {"ShaderObjectsWithoutGl20", GLEW_OK, unadvertiseGl20, "(needs OpenGL 2.0)"},
    {"ShaderObjectsWithoutGl20EntryPoints", GLEW_OK, takeAwayGl20, "(needs OpenGL 2.0)"},
    {"NeitherGl20NorShaderObjects", GLEW_OK, takeAwayBoth,
     "(needs OpenGL 2.0 and ARB_shader_objects)"},
    {"BothAdvertisedButAnEntryPointMissing", GLEW_OK, takeAwayInfoLogEntryPoint,
     "(needs the OpenGL 2.0 and ARB_shader_objects entry points)"},
};

INSTANTIATE_TEST_SUITE_P(Contexts, WithoutGlslTest, testing::ValuesIn(withoutGlslCases),
                         [](const auto &info) { return std::string(info.param.what); });

} // namespace
