// Start-up's inputs: each hook of an input's table is called at its moment (set-up, the
// source steps, before and after the link, the frame's listeners, the watched files, the
// events), the inputs' hooks in the list's order, and an input the run does not want gets none.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "base/run.h"
#include "fresh_run.h"
#include "gl_environment.h"
#include "modes/options.h"
#include "modes/run_input.h"
#include "program/program_builder.h"
#include "program/stages.h"
#include "viewer/render.h"
#include "viewer/scene_state.h"

namespace {

// Runs the viewer's start-up with three made-up inputs whose hooks do little but add a line to a
// log, and compares that log with the expected one after each stage. The hooks are templates on
// the input's index, so one number fills a whole table with functions that can be told apart. The
// log is a part of the run, and the first test empties it between stages. setUpInputs has to come
// first: compiling, adopting and drawing are handed no list of inputs, yet call their hooks.
const char *vertexText = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
const char *fragmentText = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";

// Every hook called, as "INPUT: MOMENT", in the order called.
struct HookLog {
    std::vector<std::string> calls;
};

// The index must be 0, 1 or 2, a place in names: logged(2, "draw") adds "second: draw".
void logged(int input, const char *moment) {
    static const char *const names[] = {"first", "unwanted", "second"};
    runPart<HookLog>().calls.push_back(std::string(names[input]) + ": " + moment);
}

// Turns down index 1 alone, so a log line beginning "unwanted" would mean that a hook ran for an
// input not wanted.
template <int N> bool wanted(const Options & /*options*/) {
    return N != 1;
}
template <int N> void setUp(const Options & /*options*/) {
    logged(N, "set up");
}
// The text goes back unchanged, so the shaders still compile after both inputs have had it.
template <int N> std::string source(const std::string &text, GLenum type, const char * /*path*/) {
    logged(N, type == GL_VERTEX_SHADER ? "vertex source" : "fragment source");
    return text;
}
template <int N> void beforeLink(GLuint /*program*/) {
    logged(N, "before link");
}
template <int N> void afterLink(GLuint /*program*/) {
    logged(N, "after link");
}
template <int N> void beforeScene() {
    logged(N, "before scene");
}
template <int N> void beforeDraw() {
    logged(N, "before draw");
}
template <int N> void drawModel() {
    logged(N, "draw");
}
template <int N> void afterFrame() {
    logged(N, "after frame");
}
// The empty list gives nothing to watch; the log line records only that the input was asked.
template <int N> std::vector<WatchedInputFile> watchedFiles() {
    logged(N, "watched files");
    return {};
}
template <int N> void follow(const Options & /*options*/) {
    logged(N, "follow");
}

// Every hook but the drawer, which one input has.
template <int N> Input fakeInput() {
    Input input;
    input.name = "fake";
    input.wanted = wanted<N>;
    input.setUp = setUp<N>;
    input.sourceStep = source<N>;
    input.beforeLink = beforeLink<N>;
    input.afterLink = afterLink<N>;
    input.beforeScene = beforeScene<N>;
    input.beforeDraw = beforeDraw<N>;
    input.afterFrame = afterFrame<N>;
    input.watchedFiles = watchedFiles<N>;
    input.follow = follow<N>;
    return input;
}

class InputHooks : public testing::Test {
  protected:
    void SetUp() override {
        resetSceneState();
        // entries holds the address of second, so the drawer set here is seen through the list as
        // well.
        second.drawModel = drawModel<2>;
    }
    void TearDown() override {
        // GL keeps a deleted program alive while it is current; making 0 current lets it go.
        glUseProgram(0);
        resetSceneState();
    }
    static std::vector<std::string> &calls() { return runPart<HookLog>().calls; }
    FreshRun fresh;
    const Input first = fakeInput<0>();
    const Input unwanted = fakeInput<1>();
    Input second = fakeInput<2>();
    // Members are initialised in the order declared, so this stands after the inputs it points to
    // and before the list built on it.
    const Input *const entries[3] = {&first, &unwanted, &second};
    const InputList inputs = {entries, 3};
};

TEST_F(InputHooks, EachHookRunsAtItsMomentInTheListsOrder) {
    Options options;
    // With watch on, each input is asked for its files straight after its own set-up, before the
    // next input is set up.
    options.watch = true;
    setUpInputs(inputs, options);
    EXPECT_EQ(calls(), (std::vector<std::string>{"first: set up", "first: watched files",
                                                 "second: set up", "second: watched files"}));
    calls().clear();

    // Both inputs get the vertex text before either gets the fragment text. No "after link" is
    // logged yet: that hook waits for adoptProgram.
    const GLuint program = compileAndLink(shaderTexts(vertexText, fragmentText));
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"first: vertex source", "second: vertex source",
                                        "first: fragment source", "second: fragment source",
                                        "first: before link", "second: before link"}));
    calls().clear();
    adoptProgram(program, true);
    EXPECT_EQ(calls(), (std::vector<std::string>{"first: after link", "second: after link"}));
    calls().clear();

    // The hooks go moment by moment, not input by input: both "before scene" lines precede the
    // first "before draw".
    drawScene();
    EXPECT_EQ(calls(), (std::vector<std::string>{"first: before scene", "second: before scene",
                                                 "first: before draw", "second: before draw",
                                                 "second: draw"}));
    using Listener = void (*)();
    // drawScene does not call the after-frame hooks, so the registered function pointers are
    // compared instead.
    EXPECT_EQ(frameListeners().afterFrame, (std::vector<Listener>{afterFrame<0>, afterFrame<2>}));
    calls().clear();

    followInputs(inputs, options);
    EXPECT_EQ(calls(), (std::vector<std::string>{"first: follow", "second: follow"}));
    glDeleteProgram(program);
}

TEST_F(InputHooks, WithoutWatchNoInputIsAskedForItsFiles) {
    setUpInputs(inputs, Options());
    EXPECT_EQ(calls(), (std::vector<std::string>{"first: set up", "second: set up"}));
}

} // namespace
