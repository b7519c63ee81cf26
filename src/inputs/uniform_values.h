// A linked program's active uniforms as GL reports them (names, types, array sizes), the
// lookup of a user's name among them, and the check that given numbers fit one. Shared by
// every input that sets uniforms: numbers and live values, and images for samplers.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "inputs/uniform_syntax.h"

enum class UniformFamily { floats, ints, uints, bools, matrices, samplers, other };

struct UniformType {
    GLenum type;
    const char *name; // as GLSL spells it: "vec3", "mat4", "sampler2D"
    UniformFamily family;
    // Numbers one element takes: 3 for a vec3, 16 for a mat4.
    int components;
    // For matrices: columns and rows (a mat2x3 has 2 columns of 3).
    int columns;
    int rows;
    // Sends count elements from values (GLfloat for floats and matrices, GLint for ints and
    // bools, GLuint for uints) to location in the current program; null for samplers, whose
    // units the images set.
    void (*send)(GLint location, GLsizei count, const void *values);
};

// The type's description, or null for a type the viewer does not know (it then takes no
// value: double-precision types, images, atomic counters).
const UniformType *uniformType(GLenum type);
// "vec3", or "type 0x8b50" when unknown.
std::string uniformTypeName(GLenum type);

struct ActiveUniform {
    // As GL lists it, without the "[0]" it adds to an array's name: "w", "light.colour",
    // "lights[1].colour".
    std::string name;
    GLenum type = 0;
    // Elements: 1 unless an array.
    GLint size = 1;
    bool array = false;
    // Where the uniform was declared, for messages: its name before any '.' or '['.
    std::string declared;
};

// The program's active uniforms, GL's built-ins (gl_...) left out. Needs the program linked.
std::vector<ActiveUniform> activeUniforms(GLuint program);

// "a vec3", "an int": for messages.
std::string withArticle(const std::string &what);
// "vec3", "float[4]" for an array.
std::string describeUniform(const ActiveUniform &uniform);

enum class UniformLookup { found, absent, pastEnd };

// The uniform a user's name means: "w" or "w[0]" is element 0 of the array w, "w[2]" element
// 2; a plain uniform is only its own name. pastEnd: the array is there, the index is not.
UniformLookup findUniform(const std::vector<ActiveUniform> &uniforms, const std::string &name,
                          const ActiveUniform *&uniform, int &element);

// Numbers ready to send to one uniform: count elements from location.
struct UniformValue {
    GLint location = -1;
    GLenum type = 0;
    GLsizei count = 0;
    std::vector<GLfloat> floats; // the float and matrix families
    std::vector<GLint> ints;     // int and bool (0 or 1)
    std::vector<GLuint> uints;
};

// Checks a setting's numbers against element of uniform and packs them into value: true when
// they fit; otherwise false and problem says what the uniform is and what was given (one
// line, without the setting's origin). Arrays take whole elements, from element on.
bool fitNumbers(const ActiveUniform &uniform, int element, const UniformSetting &setting,
                UniformValue &value, std::string &problem);

// The location of element of uniform in program.
GLint uniformLocation(GLuint program, const ActiveUniform &uniform, int element);

// Sends value to the current program.
void sendUniformValue(const UniformValue &value);
// Sends count elements of floats (components of type each) to location in the current
// program: the float and matrix families only.
void sendFloatUniform(GLint location, GLenum type, GLsizei count, const GLfloat *floats);
