// The scene's program at start-up: its stages read from their files, built, made current, and
// its information log printed, as the plain run has always done.
#pragma once

#include <string>

#include "program/stages.h"

// Sets the light, material, clear colour and depth test, then (when GLSL is available) reads
// every stage's file, compiles, links and activates the program, finds "time" and prints the
// program's log: setFixedFunctionState, buildShaderProgram and printProgramLog, in that order.
void initScene(const Stages &stages);

// Compiles and links the stages into shaderProgram, makes it current, finds "time" and runs the
// after-link steps (program/program_builder.h).
void buildShaderProgram(const Stages &stages);

// What initScene found, for the messages said after it without asking GL again: the stages as
// read (each one's readable says whether its file was read whole), and the program's log as
// printed (empty when there was none).
struct StartUpBuild {
    Stages stages;
    std::string log;
};
const StartUpBuild &startUpBuild();
