// The model's listeners in a real GL context: every listener of the parts hears each part
// before it is drawn, and every listener of a reload hears it and adds its lines, each in the
// order added and each once.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "base/file_watch.h"
#include "base/run.h"
#include "fresh_run.h"
#include "gl_environment.h"
#include "inputs/mesh_draw.h"
#include "inputs/mesh_input.h"
#include "process.h"

namespace {

// What the listeners heard, in the order they heard it: a part of the test's run.
struct Heard {
    std::vector<std::string> events;
};

std::vector<std::string> &heard() {
    return runPart<Heard>().events;
}

void firstPartListener(unsigned material) {
    heard().push_back("first " + std::to_string(material));
}

void secondPartListener(unsigned material) {
    heard().push_back("second " + std::to_string(material));
}

std::vector<std::string> firstReloadListener() {
    heard().push_back("first reload");
    return {"first line"};
}

std::vector<std::string> secondReloadListener() {
    heard().push_back("second reload");
    return {"second line"};
}

class MeshListeners : public testing::Test {
  protected:
    void SetUp() override { resetSceneState(); }
    FreshRun fresh;
};

TEST_F(MeshListeners, EveryPartListenerHearsEachPartBeforeItIsDrawn) {
    MeshData mesh;
    mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    mesh.indices = {0, 1, 2, 1, 3, 2};
    mesh.parts = {{0, 3, 4}, {3, 3, 7}};
    std::string reason;
    ASSERT_TRUE(uploadMesh(mesh, false, reason)) << reason;
    addMeshPartListener(firstPartListener);
    addMeshPartListener(secondPartListener);
    addMeshPartListener(firstPartListener);
    drawUploadedMesh();
    EXPECT_EQ(heard(), (std::vector<std::string>{"first 4", "second 4", "first 7", "second 7"}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshListeners, EveryReloadListenerHearsTheReloadAndItsLinesFollowInOrder) {
    TempDir dir;
    const std::string model = dir.path + "/model.obj";
    writeFile(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    setUpMesh(model);
    // As start-up does under --watch: the model's files, watched for their reload.
    for (WatchedInputFile &file : watchedModelFiles()) {
        watchInputFile(file.path, std::move(file.reload));
    }
    addModelReloadListener(firstReloadListener);
    addModelReloadListener(secondReloadListener);
    addModelReloadListener(firstReloadListener);
    const WatchClock::time_point start = WatchClock::now();
    startWatchingFiles(start);
    writeFile(model, "v 0 0 0\nv 2 0 0\nv 0 2 0\nv 2 2 0\nf 1 2 3\nf 2 4 3\n");
    testing::internal::CaptureStderr();
    // Seen changed, then settled and reloaded.
    pollWatchedFiles(start + std::chrono::milliseconds(10));
    pollWatchedFiles(start + std::chrono::seconds(2));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(heard(), (std::vector<std::string>{"first reload", "second reload"}));
    EXPECT_NE(said.find(": ok"), std::string::npos) << said;
    EXPECT_NE(said.find("first line\nsecond line\n"), std::string::npos) << said;
}

} // namespace
