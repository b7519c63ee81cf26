// The fixture of the texture tests in the real GL context: each test starts in a fresh run,
// from the scene a fresh viewer has, with no textures or input errors, and a folder of its own
// for the images it writes. The tests call the texture input's own steps (addTexture,
// setUpTextures) and build programs from texts, not through start-up: they check that layer
// on its own, case by case; the end-to-end tests take --texture through the whole start-up.
#pragma once

#include <gtest/gtest.h>

#include "fresh_run.h"
#include "gl_environment.h"
#include "inputs/textures.h"
#include "process.h"

class TexturesInGl : public testing::Test {
  protected:
    FreshRun fresh;
    void SetUp() override { resetSceneState(); }
    void TearDown() override {
        // The images' GL objects, which the run does not own, out of the shared context.
        releaseTextures();
        resetSceneState();
    }
    TempDir dir;
};
