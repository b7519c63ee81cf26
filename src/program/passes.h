// A run as a list of passes: each one a program's stages and what it draws into. The run's mode
// fills the list once at start-up (modes/start_up.cpp): the plain run is one pass, the scene on
// screen; fragment-only mode's buffers are passes drawn before its picture on screen
// (modes/fragment_mode.h fills those, modes/fragment_passes.h draws them). The first build,
// --check and --watch take the list as it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "program/stages.h"

// What a pass draws into.
enum class PassTarget {
    // The picture on screen (or in the frames written): the scene's program.
    screen,
    // A buffer's picture, read by the passes through "@buffer NAME".
    buffer,
};

struct RenderPass {
    // As the options and the uniforms' lines name it: "image" for fragment-only mode's picture
    // on screen, a buffer's name; empty for the plain run's scene.
    std::string name;
    // Added to its status lines after its files ("buffer A"); empty for the picture on screen.
    std::string label;
    Stages stages;
    PassTarget target = PassTarget::screen;
    // For a buffer, its index in the order the buffers are drawn; -1 on screen.
    int buffer = -1;
    // Compiles and links the stages, their texts as read; compileAndLink when empty.
    std::function<GLuint(const Stages &stages)> build;
    // Puts a program built for the pass in use, and says whether it is now; when empty,
    // adoptProgram (the scene's program, current when makeCurrent), which always is.
    std::function<bool(GLuint program, bool makeCurrent)> adopt;
    // Under --watch, what stays in use when its start-up build does not link (", the
    // fixed-function teapot is shown until a save links").
    std::string whileUnlinked = ", the fixed-function teapot is shown until a save links";
};

using RenderPasses = std::vector<RenderPass>;

// The plain run's one pass: the scene, drawn on screen by the program of stages.
RenderPass scenePass(const Stages &stages);

// The pass's build of stages, and its adoption of the program built: its own, or the scene's.
GLuint buildForPass(const RenderPass &pass, const Stages &stages);
bool adoptForPass(const RenderPass &pass, GLuint program, bool makeCurrent);

// The run's passes, and what its mode does around their builds.
struct RunPasses {
    RenderPasses passes;
    // Before the passes are built (at start-up and by --check, say true), and under --watch
    // before each build (say false): fragment-only mode reads its common file, said when it
    // cannot be read and say is true.
    void (*beforeBuilds)(bool say) = nullptr;
    // Once every pass has been built at start-up (under --watch too) or by --check:
    // fragment-only mode's warnings of what no pass takes.
    void (*afterBuilds)() = nullptr;
};

// The plain run's: the one pass of stages, nothing around it.
RunPasses scenePasses(const Stages &stages);
// The run's passes, as start-up filled them from its mode.
RunPasses &runPasses();

// Which pass a program draws, for the settings scoped PASS:NAME (fragment-only mode's buffers):
// set before its after-link steps run. A program never set draws the image pass, the file's
// own.
void setProgramPass(GLuint program, const std::string &pass);
void forgetProgramPass(GLuint program);
std::string programPass(GLuint program);
struct ProgramPass {
    GLuint program;
    std::string pass;
};
// Every program set, in the order set.
const std::vector<ProgramPass> &programPasses();
// Whether more than one pass is drawn: an unscoped setting is then for the passes that have its
// uniform, and one a pass lacks is not said for that pass.
void setManyPasses(bool many);
bool onePass();
// The linked programs of the passes, in the order they were set.
std::vector<GLuint> passPrograms();
