// One-time scene set-up: GLSL availability, fixed-function light and material, and the
// program's information log.
#include "viewer/scene_setup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/standard_output.h"
#include "viewer/scene_state.h"

namespace {

// Every entry point the viewer calls through GLEW, 2.0 and ARB names alike.
bool shaderEntryPointsPresent() {
    return glCreateShader && glShaderSource && glCompileShader && glCreateProgram &&
           glLinkProgram && glUseProgram && glAttachObjectARB && glGetUniformLocationARB &&
           glGetObjectParameterivARB && glGetInfoLogARB && glUniform1fARB;
}

} // namespace

bool checkGlslSupport(GLenum glewResult) {
    const char *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
    const std::string versionText = version ? version : "(unknown version)";
    if (glewResult != GLEW_OK) {
        std::fprintf(stderr,
                     "shader-viewer: GLEW could not be initialised (%s) on OpenGL %s; drawing "
                     "with the fixed-function pipeline\n",
                     reinterpret_cast<const char *>(glewGetErrorString(glewResult)),
                     versionText.c_str());
        scene().glslAvailable = false;
        return false;
    }
    const bool hasGl20 = GLEW_VERSION_2_0 && glCreateShader;
    const bool hasShaderObjects = GLEW_ARB_shader_objects && glAttachObjectARB;
    if (hasGl20 && hasShaderObjects && shaderEntryPointsPresent()) {
        scene().glslAvailable = true;
        return true;
    }
    const char *needs = !hasGl20 && !hasShaderObjects ? "OpenGL 2.0 and ARB_shader_objects"
                        : !hasGl20                    ? "OpenGL 2.0"
                        : !hasShaderObjects           ? "ARB_shader_objects"
                                            : "the OpenGL 2.0 and ARB_shader_objects entry points";
    std::fprintf(stderr,
                 "shader-viewer: OpenGL %s has no GLSL support (needs %s); drawing with the "
                 "fixed-function pipeline\n",
                 versionText.c_str(), needs);
    scene().glslAvailable = false;
    return false;
}

void setFixedFunctionState() {
    GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Ambient and diffuse alpha are 0, as shaders reading gl_FrontMaterial will see.
    GLfloat redamb[4] = {0.2f, 0.0f, 0.0f, 0.0f};
    GLfloat reddiff[4] = {0.8f, 0.0f, 0.0f, 0.0f};
    GLfloat lpos[4] = {2.0f, 5.0f, 2.0f, 1.0f};

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, lpos);
    glLightfv(GL_LIGHT0, GL_AMBIENT, white);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, redamb);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, reddiff);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 50.0f);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    // --depth; without it GL's own GL_LESS, and no more calls.
    if (!scene().depthTested) {
        glDisable(GL_DEPTH_TEST);
    } else if (scene().depthFunction != GL_LESS) {
        glDepthFunc(scene().depthFunction);
    }
}

bool printProgramLog(std::string *text) {
    return printInfoLog(scene().shaderProgram, text);
}

bool printInfoLog(GLuint program, std::string *text) {
    GLint infologLength = 0;
    GLsizei charsWritten = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_INFO_LOG_LENGTH_ARB, &infologLength);
    if (infologLength <= 0) {
        return false;
    }
    // Sized to the reported length, so a long log arrives whole.
    std::vector<GLcharARB> infoLog(static_cast<size_t>(infologLength) + 1, '\0');
    glGetInfoLogARB(program, infologLength, &charsWritten, infoLog.data());
    if (text != nullptr) {
        *text = infoLog.data();
    }
    if (charsWritten != 0) {
        std::printf("InfoLog:\n%s\n\n", infoLog.data());
        // The log is the only diagnostic: keep it if we are killed with output in a pipe, and
        // say at once when it could not be written.
        flushStandardOutput();
    }
    return true;
}
