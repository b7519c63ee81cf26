// The fixture of the texture tests in the real GL context: each test starts from the scene a
// fresh viewer has, with no program steps, textures or input errors, and a folder of its own
// for the images it writes.
#pragma once

#include <gtest/gtest.h>

#include "gl_environment.h"
#include "inputs/input_report.h"
#include "inputs/textures.h"
#include "process.h"
#include "viewer/program_builder.h"

class TexturesInGl : public testing::Test {
  protected:
    void SetUp() override {
        resetSceneState();
        clearProgramSteps();
        clearTextures();
        resetInputErrors();
    }
    void TearDown() override {
        clearTextures();
        clearProgramSteps();
        resetSceneState();
    }
    TempDir dir;
};
