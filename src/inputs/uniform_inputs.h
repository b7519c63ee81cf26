// The values given to a program's own uniforms (--uniform and --uniforms files, in the order
// given): sent after every successful link and again when a uniforms file changes; live
// values every frame they change. Problems are said through input_report.h.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/file_watch.h"
#include "inputs/uniform_syntax.h"
#include "program/stages.h"

// Reads the uniforms files (a file that cannot be read, or a line in error, is an input
// error) and hooks the values into every link. onScreen: the window's frames, where @seconds
// follows the clock; otherwise frames to files at fps frames a second. watch: the files will be
// watched (watchedUniformsFiles), and the pointer followed in case a save adds @mouse.
// Nothing at all is hooked when inputs is empty.
void setUpUniformInputs(const std::vector<UniformInput> &inputs, bool onScreen, double fps,
                        bool watch);

// Has the values sent after every link even when no option gives any, for the defaults a
// shader's file gives (uniform_annotations.h), which are sent before every other value.
void useAnnotatedDefaults();

// Values fed without options (fragment-only mode's conventions, UniformSetting::fedNote set),
// placed before every option's and file's so that any of those wins.
void feedWithoutOptions(const std::vector<UniformSetting> &settings);

// Among several passes, once each has been built: a warning for each unscoped setting that no
// pass's program has the uniform of (a pass lacking it is said nothing about).
void warnOfSettingsNoPassTakes();

// The uniforms files read, each with its reload, for --watch to watch.
std::vector<WatchedInputFile> watchedUniformsFiles();

// On screen, once the window exists: follows the pointer when a setting uses @mouse.
void followPointerIfUsed();

// The values of a setting that fits the uniform it names, for the program current now: the
// after-link step. Exposed for tests, which build programs of their own.
void applyUniformInputs(GLuint program);

// For a module that gives another kind of value through the same lines ("NAME = @WORD
// ARGUMENT", see registerValueSource): the settings with that source word, from the options
// and the files in the order given.
// With places, each setting's place among the --uniform and --uniforms inputs too.
std::vector<UniformSetting> settingsWithSource(const std::string &word,
                                               std::vector<std::size_t> *places = nullptr);
// Runs after a uniforms file has been read again under --watch, with the program current; it
// may add lines to the status line's messages.
using UniformsReloadStep = void (*)(std::vector<std::string> &lines);
void addUniformsReloadStep(UniformsReloadStep step);

// --check: for each active uniform of the linked program that no setting gives a value (time
// aside), "FILE:LINE: note: uniform 'Zoom' is given no value; it reads 0" at its
// declaration in the shader's source as GL holds it; for a sampler given no image, "sampler
// 'env' is given no image; it reads black".
void noteUnsetUniforms(GLuint program, const Stages &stages);
// On screen and in frames, an after-link step: one warning line naming the uniforms of the
// linked program that noteUnsetUniforms would note ("uniforms 'lightPos', 'viewPos' are given
// no value; they read 0 ...").
void warnUnsetUniforms(GLuint program);
// --check: each uniform fed without an option that nothing given replaced, "FILE: note: iTime is
// fed seconds" (FILE:LINE: where the file declares it itself).
void noteFedValues(GLuint program, const Stages &stages);
