// The one road by which the viewer builds a shader program from its stages: start-up, --check and
// every
// --watch rebuild. What a program's inputs need from it is hooked in here once: steps run
// before the link (attribute bindings) and after it (uniform values, sampler units).
#pragma once

#include <GL/glew.h>

#include <string>

#include "program/stages.h"

// A step given the program being built. Before-link steps see it with its stages attached;
// after-link steps see it linked and current.
using ProgramStep = void (*)(GLuint program);
void addBeforeLinkStep(ProgramStep step);
void addAfterLinkStep(ProgramStep step);
// The steps that may change a shader's text before it is compiled, run in the order added
// (#include's files and fragment-only mode's prelude, then --define's lines): each is given the
// text so far, the shader's kind (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER) and the file it was
// read from (null for a text of the viewer's own), and returns the text to compile. None by
// default: a text is then compiled as it was read.
using SourceStep = std::string (*)(const std::string &text, GLenum type, const char *path);
void addSourceStep(SourceStep step);
// text as the source steps make it, for a shader of that kind read from path: the text the
// compiler is given.
std::string preparedSource(const char *text, GLenum type, const char *path);

// Compiles each stage's text, in the list's order, attaches them to a new program in that
// order, runs the before-link steps and links. Nothing is examined: the caller asks the link
// status or the logs as it needs them. A stage's path is given to the source steps (#include is
// relative to it); a stage made from another's text (Stage::madeFrom) is given that text as the
// source steps made it, and its own text then goes through them with no path.
GLuint compileAndLink(const Stages &stages);

// Makes program the one on screen: shaderProgram and timeLoc follow it, it becomes current
// when makeCurrent (otherwise the program current before stays current), and the after-link
// steps run on it when it linked.
void adoptProgram(GLuint program, bool makeCurrent);
// Runs the after-link steps on a linked program that is not the one on screen (a buffer pass's),
// made current for them; the program current before stays current. Nothing when it did not link.
void runAfterLinkSteps(GLuint program);
