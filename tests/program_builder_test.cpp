// The one road for programs: a list of stages built in its order, a stage made from another's
// prepared text, the messages of a build in stage order, the steps before and after the link,
// and adopting a program with or without making it current. The builder is called directly,
// with lists of stages and steps start-up never makes: the test checks the road itself.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fresh_run.h"
#include "gl_environment.h"
#include "program/build_messages.h"
#include "program/program_builder.h"
#include "program/stages.h"
#include "viewer/scene_state.h"

namespace {

// The corner term is tiny, so it barely moves the vertex, but it keeps the attribute active: the
// linker may drop an unused one, and its location would then read -1 instead of 5.
const char *vertexText = "#version 120\n"
                         "attribute vec4 corner;\n"
                         "void main() { gl_Position = gl_Vertex + corner * 1e-6; }\n";
const char *fragmentText = "#version 120\n"
                           "uniform float shade;\n"
                           "void main() { gl_FragColor = vec4(shade); }\n";

// What each step saw when it ran.
GLint linkStatusBeforeLink = -1;
// Starts at -1 because 0 is what GL reports when no program is current; -1 can therefore only mean
// that the step has not run.
GLint currentDuringAfterLink = -1;
// The paths the source step was given, in order ("" for none).
std::vector<std::string> preparedPaths;

// The line appended depends on the stage's kind, so text read back from GL shows which preparation
// it went through and how often.
std::string markPrepared(const std::string &text, GLenum type, const char *path) {
    preparedPaths.push_back(path == nullptr ? "" : path);
    return text + (type == GL_FRAGMENT_SHADER ? "// prepared fragment\n" : "// prepared vertex\n");
}

std::string heldSource(GLuint shader) {
    return objectText(shader, GL_SHADER_SOURCE_LENGTH, glGetShaderiv, glGetShaderSource);
}

// The status starts as GL_FALSE, so a query that fails and writes nothing counts as not linked.
bool linked(GLuint program) {
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// A bound location takes effect only at the next link, so reading 5 back later proves that this
// ran in time. The status recorded here is GL_FALSE for a program not yet linked.
void bindCorner(GLuint program) {
    glGetProgramiv(program, GL_LINK_STATUS, &linkStatusBeforeLink);
    glBindAttribLocation(program, 5, "corner");
}

// glUniform1f writes to whichever program is current, so the value reaches this program only if it
// is current while the step runs. The recorded name shows whether it was.
void setShade(GLuint program) {
    currentDuringAfterLink = currentProgram();
    glUniform1f(glGetUniformLocation(program, "shade"), 0.25f);
}

// The recording variables are globals shared by the tests, so they are cleared before each one.
// The member is built before SetUp and destroyed after TearDown, so both scene resets happen
// within its lifetime.
class ProgramBuilderTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSceneState();
        // For the link status too, -1 is neither GL_FALSE nor GL_TRUE, so a before-link step that
        // never ran fails its check.
        linkStatusBeforeLink = currentDuringAfterLink = -1;
        preparedPaths.clear();
    }
    void TearDown() override { resetSceneState(); }
    FreshRun fresh;
};

TEST_F(ProgramBuilderTest, StepsRunBeforeAndAfterTheLinkOnTheProgramBuilt) {
    addBeforeLinkStep(bindCorner);
    addAfterLinkStep(setShade);
    const GLuint program = compileAndLink(shaderTexts(vertexText, fragmentText));
    EXPECT_EQ(linkStatusBeforeLink, GL_FALSE) << "the before-link step ran after the link";
    EXPECT_EQ(glGetAttribLocation(program, "corner"), 5);
    EXPECT_EQ(currentDuringAfterLink, -1) << "an after-link step ran before adoption";

    adoptProgram(program, true);
    EXPECT_EQ(scene().shaderProgram, program);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(program));
    EXPECT_EQ(currentDuringAfterLink, static_cast<GLint>(program));
    GLfloat shade = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "shade"), &shade);
    EXPECT_FLOAT_EQ(shade, 0.25f);
}

TEST_F(ProgramBuilderTest, AProgramAdoptedBehindTheFixedFunctionStillGetsItsValues) {
    addAfterLinkStep(setShade);
    const GLuint program = compileAndLink(shaderTexts(vertexText, fragmentText));
    adoptProgram(program, false);
    // The after-link step still saw this program as current, so adoption makes it current for the
    // steps and then goes back to none.
    EXPECT_EQ(currentProgram(), 0) << "adopting without making current changed the current one";
    EXPECT_EQ(currentDuringAfterLink, static_cast<GLint>(program));
    GLfloat shade = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "shade"), &shade);
    EXPECT_FLOAT_EQ(shade, 0.25f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProgramBuilderTest, AProgramThatDoesNotLinkRunsNoAfterLinkStep) {
    addAfterLinkStep(setShade);
    const GLuint program =
        compileAndLink(shaderTexts(vertexText, "#version 120\nvoid main() { oops }\n"));
    // A failed program still becomes the scene's program; only its steps are skipped, and the time
    // location stays at -1.
    adoptProgram(program, true);
    EXPECT_EQ(currentDuringAfterLink, -1);
    EXPECT_EQ(scene().shaderProgram, program);
    EXPECT_EQ(scene().timeLoc, -1);
    // GL hands back one error flag per call, so the loop empties them all and none is left to fail
    // a later test's error check.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(ProgramBuilderTest, StagesAreAttachedInTheirOrderAndGlHoldsEachByItsKind) {
    Stages stages = shaderTexts(vertexText, fragmentText);
    // With the fragment stage first, the attachment order can only match if it follows the list
    // and not a fixed order of kinds.
    std::swap(stages[0], stages[1]);
    const GLuint program = compileAndLink(stages);
    EXPECT_TRUE(linked(program));
    const std::vector<HeldShader> held = attachedShaders(program);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].kind, static_cast<GLenum>(GL_FRAGMENT_SHADER));
    EXPECT_EQ(held[1].kind, static_cast<GLenum>(GL_VERTEX_SHADER));
    EXPECT_EQ(heldSource(heldShader(held, GL_VERTEX_SHADER)), vertexText);
    EXPECT_EQ(heldSource(heldShader(held, GL_FRAGMENT_SHADER)), fragmentText);
}

TEST_F(ProgramBuilderTest, AStageMadeFromAnotherIsGivenItsTextAsTheSourceStepsMadeIt) {
    addSourceStep(markPrepared);
    std::string given;
    // The vertex stage is listed before the fragment stage it is made from, so the builder has to
    // prepare the second entry first.
    Stages stages(2);
    stages[0].kind = GL_VERTEX_SHADER;
    stages[0].madeFromKind = GL_FRAGMENT_SHADER;
    // The capture is by reference, so the string must outlive the build; it is declared before the
    // stages and is destroyed after them.
    stages[0].madeFrom = [&given](const std::string &prepared) {
        given = prepared;
        return std::string("#version 120\nvoid main() { gl_Position = gl_Vertex; }\n");
    };
    stages[1].kind = GL_FRAGMENT_SHADER;
    stages[1].path = "pass.frag";
    stages[1].text = fragmentText;
    const GLuint program = compileAndLink(stages);
    EXPECT_TRUE(linked(program));
    EXPECT_EQ(given, std::string(fragmentText) + "// prepared fragment\n");
    // The fragment text prepared once, with its file; the vertex text made after it, with none.
    EXPECT_EQ(preparedPaths, (std::vector<std::string>{"pass.frag", ""}));
    const std::vector<HeldShader> held = attachedShaders(program);
    EXPECT_EQ(heldSource(heldShader(held, GL_FRAGMENT_SHADER)), given);
    // The generated text goes through the source step as well, hence the vertex marker at its end.
    EXPECT_EQ(heldSource(heldShader(held, GL_VERTEX_SHADER)),
              "#version 120\nvoid main() { gl_Position = gl_Vertex; }\n// prepared vertex\n");
}

TEST_F(ProgramBuilderTest, AProgramsMessagesComeInStageOrderFromTheStagesTheUserWrote) {
    const char *broken = "#version 120\nvoid main() { oops }\n";
    struct Case {
        const char *name;
        bool vertexHasFile;
        bool vertexRead;
        std::vector<std::string> files; // the files the compile messages name, in order
    };
    const Case cases[] = {
        {"both the user's", true, true, {"a.vert", "a.frag"}},
        {"the vertex file unread", true, false, {"a.frag"}},
        {"the viewer's own vertex text", false, true, {"a.frag"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stages stages = shaderTexts(broken, broken);
        stages[0].path = c.vertexHasFile ? "a.vert" : "";
        stages[0].viewersOwn = !c.vertexHasFile;
        stages[0].readable = c.vertexRead;
        stages[1].path = "a.frag";
        stages[1].viewersOwn = false;
        const GLuint program = compileAndLink(stages);
        // The false leaves out the link log, so these lines come from compiling alone; the later
        // call without it adds the log.
        const BuildMessages messages = collectBuildMessages(stages, program, false);
        std::vector<std::string> files;
        for (const std::string &line : messages.lines) {
            // The name is what precedes the first colon: "a.frag:2: ..." gives "a.frag". Repeats
            // in a row collapse into one entry, so messages of two stages mixed together would
            // show as a.vert, a.frag, a.vert and fail.
            const std::string file = line.substr(0, line.find(':'));
            if (files.empty() || files.back() != file) {
                files.push_back(file);
            }
        }
        EXPECT_EQ(files, c.files);
        // Each broken stage that is reported counts as one error, so the first case gives 2 and
        // the other two give 1.
        EXPECT_EQ(messages.errors, static_cast<int>(c.files.size()));
        // The link log comes last, naming only the user's files.
        const BuildMessages withLink = collectBuildMessages(stages, program);
        ASSERT_GT(withLink.lines.size(), messages.lines.size());
        EXPECT_TRUE(
            std::equal(messages.lines.begin(), messages.lines.end(), withLink.lines.begin()));
        // The loop body runs only when the vertex text is the viewer's own; rfind from position 0
        // then tests that the line starts with the user's file.
        for (size_t i = messages.lines.size(); i < withLink.lines.size() && !c.vertexHasFile; ++i) {
            EXPECT_EQ(withLink.lines[i].rfind("a.frag:", 0), 0u) << withLink.lines[i];
        }
    }
}

} // namespace
