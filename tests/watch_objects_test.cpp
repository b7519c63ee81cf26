// --watch's rebuilds in a real GL context: the programs and shaders GL holds do not pile up
// over many saves, good and broken. Neither the sanitizers nor valgrind see GL's objects, so
// they are counted through GL itself.
#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "fresh_run.h"
#include "gl_environment.h"
#include "test_paths.h"
#include "modes/shader_watch.h"
#include "process.h"
#include "viewer/scene_state.h"

namespace {

// Every name GL gave out in this test process lies far below this: each rebuild creates one
// program and two shaders, and dropped deletes would keep every one of them.
constexpr GLuint highestName = 4096;

struct LiveObjects {
    int programs = 0;
    int shaders = 0;
};

// A program or shader that was deleted while still in use stays until it is not, and counts.
LiveObjects liveObjects() {
    LiveObjects live;
    for (GLuint name = 1; name <= highestName; ++name) {
        live.programs += glIsProgram(name) == GL_TRUE ? 1 : 0;
        live.shaders += glIsShader(name) == GL_TRUE ? 1 : 0;
    }
    return live;
}

// Standard error into a file for the length of the test, so that the status lines of the
// rebuilds can be counted as they come.
class StandardErrorFile {
  public:
    explicit StandardErrorFile(const std::string &path) : path(path) {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~StandardErrorFile() {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    StandardErrorFile(const StandardErrorFile &) = delete;
    StandardErrorFile &operator=(const StandardErrorFile &) = delete;
    int statusLines() const {
        const std::string text = readWholeFile(path);
        int count = 0;
        for (size_t at = text.find(" changed: "); at != std::string::npos;
             at = text.find(" changed: ", at + 1)) {
            ++count;
        }
        return count;
    }

  private:
    std::string path;
    int saved = -1;
};

TEST(WatchObjects, FiftyRebuildsGoodAndBrokenLeaveAsManyProgramsAndShadersAsStartUp) {
    TempDir dir;
    const std::string vert = dir.path + "/pair.vert";
    const std::string frag = dir.path + "/pair.frag";
    writeFile(vert, readWholeFile(fixturePath("green.vert")));
    writeFile(frag, readWholeFile(fixturePath("green.frag")));
    FreshRun fresh;
    resetSceneState();
    ASSERT_EQ(startViewerCapturingStdout({"--watch", vert, frag}), "");
    const LiveObjects atStart = liveObjects();
    EXPECT_EQ(atStart.programs, 1);
    EXPECT_EQ(atStart.shaders, 2);

    StandardErrorFile err(dir.path + "/stderr.txt");
    for (int save = 1; save <= 50; ++save) {
        // Every third save is broken; each text is new, so each is built.
        const std::string text = save % 3 == 0
                                     ? "void main() { gl_FragColor = vec4(" + std::to_string(save)
                                     : "void main() { gl_FragColor = vec4(0.0, " +
                                           std::to_string(save / 100.0) + ", 0.0, 1.0); }\n";
        writeFile(frag, text);
        // Waits for the rebuild's status line; the deadline only bounds a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (err.statusLines() < save && std::chrono::steady_clock::now() < deadline) {
            glutMainLoopEvent();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(err.statusLines(), save) << readWholeFile(dir.path + "/stderr.txt");
    }
    stopWatching();
    const LiveObjects atEnd = liveObjects();
    EXPECT_EQ(atEnd.programs, atStart.programs);
    EXPECT_EQ(atEnd.shaders, atStart.shaders);
    EXPECT_EQ(currentProgram(), static_cast<GLint>(scene().shaderProgram));
    EXPECT_EQ(glIsProgram(scene().shaderProgram), GL_TRUE);
}

} // namespace
