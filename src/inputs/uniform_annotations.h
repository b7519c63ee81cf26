// Ranges and defaults a shader's own file gives its uniforms, in the two forms shaders carry
// them: "#pragma parameter NAME "Label" DEFAULT MIN MAX STEP" (the retro-game collections'
// form; the uniform is declared as usual) and "#iUniform TYPE NAME = VALUE in {MIN, MAX} step
// S" (a declaration of its own, turned into a plain one before compiling). The default is the
// uniform's value when no option gives one; the range and step are the panel's.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "inputs/uniform_syntax.h"

struct UniformAnnotation {
    std::string name;
    // #pragma parameter's label ("" when written ""); empty for #iUniform.
    std::string label;
    // #iUniform's type as written ("float", "vec3", "color3"); empty for #pragma parameter,
    // whose uniform is declared by the shader.
    std::string type;
    // The default, one number a component, inside the range.
    std::vector<double> value;
    bool ranged = false;
    double minimum = 0.0;
    double maximum = 0.0;
    // 0 when none was written.
    double step = 0.0;
    // Written as a colour (#iUniform's color3 and color4).
    bool colour = false;
    // Where it was written: the shader's file and its own line there.
    std::string file;
    int line = 0;
};

// A line that could not be taken (a warning: it is ignored), or a default clamped into its
// range (a note).
struct AnnotationProblem {
    int line = 0;
    std::string message;
    bool note = false;
};

// The annotations of a shader's text as read from file, in the order written, and the lines
// that are malformed or clamp. Only lines that begin with "#pragma parameter" or "#iUniform"
// are read.
std::vector<UniformAnnotation> parseUniformAnnotations(const std::string &text,
                                                       const std::string &file,
                                                       std::vector<AnnotationProblem> &problems);

// text with each #iUniform line a plain declaration ("uniform vec3 tint;") on the same line, so
// that the compiler's messages keep the file's line numbers. A line whose type and name cannot
// be read is left for the compiler to say.
std::string withPlainDeclarations(const std::string &text);

// The setting an annotation's default gives (origin "FILE:LINE"): the value of its uniform when
// no option gives one.
UniformSetting annotatedSetting(const UniformAnnotation &annotation);

// The annotations of the shaders a program was built from, as its last build read them.
std::vector<UniformAnnotation> programAnnotations(GLuint program);

// The source step (the first, on each file's own text): reads a shader file's annotations,
// says what is malformed or clamped once for each version of a file, keeps the annotations for
// the program linked next, and returns the text with #iUniform's lines as declarations.
std::string annotatedSource(const std::string &text, GLenum type, const char *path);
// The before-link step: the annotations read since the last link are program's.
void keepAnnotationsFor(GLuint program);
// Start-up: hooks the defaults' sending in, before the other inputs' after-link steps (not in
// the plain run of a pair, which builds its files as they are).
void setUpUniformAnnotations();
