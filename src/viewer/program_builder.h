// The one road by which the viewer builds a shader program: start-up, --check and every
// --watch rebuild. What a program's inputs need from it is hooked in here once: steps run
// before the link (attribute bindings) and after it (uniform values, sampler units).
#pragma once

#include <GL/glew.h>

#include <string>

// A step given the program being built. Before-link steps see it with both shaders attached;
// after-link steps see it linked and current.
using ProgramStep = void (*)(GLuint program);
void addBeforeLinkStep(ProgramStep step);
void addAfterLinkStep(ProgramStep step);
// The one step that may change a shader's text before it is compiled (--define's lines):
// given the text as read, it returns the text to compile. None by default.
using SourceStep = std::string (*)(const char *text);
void setSourceStep(SourceStep step);
// Forgets every step, for tests that build programs of their own.
void clearProgramSteps();

// Compiles both texts, attaches them to a new program, runs the before-link steps and links.
// Nothing is examined: the caller asks the link status or the logs as it needs them.
GLuint compileAndLink(const char *vertexText, const char *fragmentText);

// Makes program the one on screen: shaderProgram and timeLoc follow it, it becomes current
// when makeCurrent (otherwise the program current before stays current), and the after-link
// steps run on it when it linked.
void adoptProgram(GLuint program, bool makeCurrent);
