// Scene initialisation in a real context: fixed-function state, the program, "time" and
// the information log.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "fresh_run.h"
#include "gl_environment.h"
#include "test_paths.h"
#include "process.h"
#include "viewer/render.h"
#include "viewer/scene_setup.h"
#include "viewer/scene_state.h"

namespace {

using Vec4 = std::array<GLfloat, 4>;

// The lights' ambient, diffuse, specular and position values are four floats apiece, so the array
// must hold four; `v{}` zeroes it first, so a query that fails reads as zeros and not as
// leftovers.
Vec4 lightValue(GLenum name) {
    Vec4 v{};
    glGetLightfv(GL_LIGHT0, name, v.data());
    return v;
}

Vec4 materialValue(GLenum face, GLenum name) {
    Vec4 v{};
    glGetMaterialfv(face, name, v.data());
    return v;
}

// EXPECT_FLOAT_EQ allows a difference of a few units in the last place, so a value like 0.2f may
// pass through the driver. It does not stop the test, so one call reports every component that
// differs.
void expectVec4(const Vec4 &actual, const Vec4 &expected) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << "component " << i;
    }
}

int countOccurrences(const std::string &text, const std::string &word) {
    int count = 0;
    // The search resumes one character after the last hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

class SceneSetupTest : public testing::Test {
  protected:
    // As a member it is built before SetUp and destroyed after the test body, so the reset below
    // and the start-up in the body work on this run, and the run before it becomes current again
    // afterwards.
    FreshRun fresh;
    void SetUp() override {
        resetSceneState();
        // Start from state unlike the viewer's, so every value checked is start-up's doing.
        const Vec4 grey = {0.5f, 0.5f, 0.5f, 0.5f};
        glLightfv(GL_LIGHT0, GL_AMBIENT, grey.data());
        glLightfv(GL_LIGHT0, GL_DIFFUSE, grey.data());
        glLightfv(GL_LIGHT0, GL_SPECULAR, grey.data());
        // Setting takes both faces in one call, but glGetMaterialfv accepts a single face, which
        // is why the checks loop over GL_FRONT and GL_BACK.
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey.data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, grey.data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, grey.data());
        glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glDisable(GL_DEPTH_TEST);
    }
};

TEST_F(SceneSetupTest, SetsLightMaterialClearColourAndDepthTest) {
    EXPECT_EQ(startViewerCapturingStdout(fixturePath("green.vert"), fixturePath("green.frag")), "");
    const Vec4 white = {1, 1, 1, 1};
    expectVec4(lightValue(GL_AMBIENT), white);
    expectVec4(lightValue(GL_DIFFUSE), white);
    expectVec4(lightValue(GL_SPECULAR), white);
    // Set with an identity model-view matrix, so eye and world coordinates agree.
    expectVec4(lightValue(GL_POSITION), {2, 5, 2, 1});
    for (const GLenum face : {GL_FRONT, GL_BACK}) {
        SCOPED_TRACE(face == GL_FRONT ? "front" : "back");
        expectVec4(materialValue(face, GL_AMBIENT), {0.2f, 0, 0, 0});
        expectVec4(materialValue(face, GL_DIFFUSE), {0.8f, 0, 0, 0});
        expectVec4(materialValue(face, GL_SPECULAR), white);
        GLfloat shininess = 0;
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(shininess, 50.0f);
    }
    Vec4 clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    expectVec4(clear, {0, 0, 0, 0});
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // GL keeps an error until it is asked for, so this one call covers start-up and the queries
    // above as well.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneSetupTest, ProgramIsCurrentAndFedTimeFromTheFirstFrame) {
    EXPECT_EQ(startViewerCapturingStdout(fixturePath("green.vert"), fixturePath("green.frag")), "");
    // The uniform queries below need a real program and a real location, so a 0 here or a -1 for
    // timeLoc ends the test at once.
    ASSERT_NE(scene().shaderProgram, 0u);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(scene().shaderProgram));
    ASSERT_GE(scene().timeLoc, 0);
    EXPECT_EQ(scene().timeLoc, glGetUniformLocation(scene().shaderProgram, "time"));

    // No frame here sends -1, so a query that wrote nothing could not pass for the expected 0.
    GLfloat time = -1;
    drawFrame();
    glGetUniformfv(scene().shaderProgram, scene().timeLoc, &time);
    EXPECT_EQ(time, 0.0f) << "the first frame sends the counter before its increment";
    // Frame n sends n - 1: the first sent 0, so frames 2 to 91 send 1 to 90 and the last value
    // read is 90. Whole numbers this small are exact in a float, so plain equality will do.
    for (int frame = 2; frame <= 91; ++frame) {
        drawFrame();
    }
    glGetUniformfv(scene().shaderProgram, scene().timeLoc, &time);
    EXPECT_EQ(time, 90.0f);
    EXPECT_TRUE(isGreenish(grabTestWindow().at(250, 250)));
}

TEST_F(SceneSetupTest, ProgramWithoutTimeStillDrawsFrames) {
    EXPECT_EQ(startViewerCapturingStdout(fixturePath("green.vert"), fixturePath("notime.frag")),
              "");
    // A uniform the program does not have is at location -1, and GL ignores a value sent there
    // without raising an error. The counter advances all the same, to 2 after two frames.
    EXPECT_EQ(scene().timeLoc, -1);
    drawFrame();
    drawFrame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(scene().frameCount, 2.0f);
    EXPECT_TRUE(isGreenish(grabTestWindow().at(250, 250)));
}

// A pair that fails to link prints the program's log once and leaves the fixed-function
// pipeline drawing: the red teapot.
TEST_F(SceneSetupTest, BrokenPairsPrintOneLogAndDrawWithTheFixedFunction) {
    const TempDir dir;
    struct Case {
        const char *what;
        std::string vert, frag;
    };
    // Whether the text is wrong or cannot be read at all, the outcome has to be the same: one log,
    // no current program, and a red teapot.
    const Case cases[] = {
        {"syntax error", fixturePath("broken.vert"), fixturePath("green.frag")},
        {"missing file", dir.path + "/missing.vert", fixturePath("green.frag")},
        {"directory", fixturePath("green.vert"), dir.path},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a run of its own inside the fixture's, made before the reset so that the
        // reset applies to it, and gone before the next case starts.
        FreshRun caseRun;
        resetSceneState();
        const std::string out = startViewerCapturingStdout(c.vert, c.frag);
        EXPECT_EQ(countOccurrences(out, "InfoLog:"), 1) << out;
        // Searching backwards from position 0 can match nowhere else, so this asks whether the
        // output starts with the heading.
        EXPECT_EQ(out.rfind("InfoLog:\n", 0), 0u) << out;
        // The heading with its line break is 9 characters and the two closing line breaks make 11.
        // The assertion also keeps `out.size() - 2` from wrapping round on an empty output.
        ASSERT_GE(out.size(), 11u);
        EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
        EXPECT_EQ(currentProgram(), 0) << "a program that failed to link is never current";
        drawFrame();
        EXPECT_TRUE(isReddish(grabTestWindow().at(250, 250)));
    }
}

TEST_F(SceneSetupTest, LongLogIsPrintedWhole) {
    // Each varying the vertex shader never writes is one link error on Mesa.
    const TempDir dir;
    const std::string frag = dir.path + "/many.frag";
    {
        // The stream lives in a block of its own so that it is closed, and the text written out,
        // before start-up reads the file.
        std::ofstream out(frag);
        out << "#version 120\n";
        // The sum reads every varying, because one that is declared but not used need not be a
        // link error.
        std::string sum = "0.0";
        for (int i = 0; i < 250; ++i) {
            out << "varying float unwritten" << i << ";\n";
            sum += " + unwritten" + std::to_string(i);
        }
        out << "void main() { gl_FragColor = vec4(" << sum << "); }\n";
    }
    const std::string out = startViewerCapturingStdout(fixturePath("green.vert"), frag);

    GLint length = 0;
    glGetProgramiv(scene().shaderProgram, GL_INFO_LOG_LENGTH, &length);
    ASSERT_GT(length, 10000) << "the fixture must produce a log longer than 10000 characters";
    // GL_INFO_LOG_LENGTH counts the terminating null while `written` does not, so the string is
    // made large enough for both and then cut back to the text.
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetProgramInfoLog(scene().shaderProgram, length, &written, log.data());
    log.resize(static_cast<size_t>(written));
    EXPECT_EQ(out, "InfoLog:\n" + log + "\n\n");
    // The last varying declared is named near the end of a long log, so finding it shows that the
    // tail was printed too.
    EXPECT_NE(out.find("unwritten249"), std::string::npos);
}

TEST_F(SceneSetupTest, EveryExamplePairLinksCleanlyAndDrawsATeapot) {
    for (const char *name : {"phong", "wobble", "toon"}) {
        SCOPED_TRACE(name);
        FreshRun pairRun;
        resetSceneState();
        const std::string out = startViewerCapturingStdout(
            examplePath(std::string(name) + ".vert"), examplePath(std::string(name) + ".frag"));
        EXPECT_EQ(out, "");
        GLint linked = GL_FALSE;
        glGetProgramiv(scene().shaderProgram, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(currentProgram(), static_cast<GLint>(scene().shaderProgram));
        drawFrame();
        // A lit teapot covers some thousands of pixels of the 500 x 500 window.
        EXPECT_GT(countLit(grabTestWindow()), 5000);
    }
}

// Start-up tells each step as it ends, in its order: the inputs first, then the first build
// (the program exists only once it is told), then a window's callbacks; --check, which builds
// as its ending, tells no build.
TEST_F(SceneSetupTest, StartUpTellsItsStepsAsTheyEnd) {
    struct Told {
        std::string step;
        GLuint program;
    };
    std::vector<Told> told;
    // The listener reads the program at the moment a step is told, so every entry keeps the value
    // of that moment. It holds `told` by reference, which lets the same listener serve the second
    // start-up once the list is cleared.
    const auto listen = [&told](const char *step) {
        told.push_back({step, scene().shaderProgram});
    };
    const std::string vert = fixturePath("green.vert");
    const std::string frag = fixturePath("green.frag");
    EXPECT_EQ(startViewerCapturingStdout({vert, frag}, listen), "");
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front().step, "scene settings");
    EXPECT_EQ(told[told.size() - 2].step, "first build");
    EXPECT_NE(told[told.size() - 2].program, 0u);
    EXPECT_EQ(told.back().step, "window events");
    // Stops short of the last two steps, the build and the window's callbacks: of five entries it
    // checks 0 to 2. Adding to `i` avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 2 < told.size(); ++i) {
        EXPECT_EQ(told[i].program, 0u) << told[i].step << " is told before the build";
    }

    FreshRun checkRun;
    resetSceneState();
    told.clear();
    EXPECT_EQ(startViewerCapturingStdout({"--check", vert, frag}, listen), "");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front().step, "scene settings");
    for (const Told &step : told) {
        EXPECT_NE(step.step, "first build");
        EXPECT_NE(step.step, "window events");
    }
}

} // namespace
