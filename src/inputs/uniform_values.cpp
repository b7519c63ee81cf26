// A linked program's active uniforms, the lookup of a user's name among them, and the check
// that given numbers fit one.
#include "inputs/uniform_values.h"

#include <cmath>
#include <cstdio>

namespace {

using F = UniformFamily;

// The senders of the table's rows: send is GLEW's pointer to the GL function, read at the call.
template <class Values, auto *send> void sendVectors(GLint at, GLsizei n, const void *values) {
    (*send)(at, n, static_cast<const Values *>(values));
}

// Has the same signature as sendVectors, so one column of the table holds both. n counts matrices,
// not floats. With GL_FALSE the values 1,2,3,4 for a mat2 make (1,2) its first column; GL_TRUE
// would make that its first row.
template <auto *send> void sendMatrices(GLint at, GLsizei n, const void *values) {
    (*send)(at, n, GL_FALSE, static_cast<const GLfloat *>(values));
}

// Each type GL may report, and how its values are sent: matrices column by column, as GLSL's
// constructors take them (no transpose); ints and bools as ints.
const UniformType types[] = {
    {GL_FLOAT, "float", F::floats, 1, 1, 1, sendVectors<GLfloat, &glUniform1fv>},
    {GL_FLOAT_VEC2, "vec2", F::floats, 2, 1, 2, sendVectors<GLfloat, &glUniform2fv>},
    {GL_FLOAT_VEC3, "vec3", F::floats, 3, 1, 3, sendVectors<GLfloat, &glUniform3fv>},
    {GL_FLOAT_VEC4, "vec4", F::floats, 4, 1, 4, sendVectors<GLfloat, &glUniform4fv>},
    {GL_INT, "int", F::ints, 1, 1, 1, sendVectors<GLint, &glUniform1iv>},
    {GL_INT_VEC2, "ivec2", F::ints, 2, 1, 2, sendVectors<GLint, &glUniform2iv>},
    {GL_INT_VEC3, "ivec3", F::ints, 3, 1, 3, sendVectors<GLint, &glUniform3iv>},
    {GL_INT_VEC4, "ivec4", F::ints, 4, 1, 4, sendVectors<GLint, &glUniform4iv>},
    {GL_UNSIGNED_INT, "uint", F::uints, 1, 1, 1, sendVectors<GLuint, &glUniform1uiv>},
    {GL_UNSIGNED_INT_VEC2, "uvec2", F::uints, 2, 1, 2, sendVectors<GLuint, &glUniform2uiv>},
    {GL_UNSIGNED_INT_VEC3, "uvec3", F::uints, 3, 1, 3, sendVectors<GLuint, &glUniform3uiv>},
    {GL_UNSIGNED_INT_VEC4, "uvec4", F::uints, 4, 1, 4, sendVectors<GLuint, &glUniform4uiv>},
    {GL_BOOL, "bool", F::bools, 1, 1, 1, sendVectors<GLint, &glUniform1iv>},
    {GL_BOOL_VEC2, "bvec2", F::bools, 2, 1, 2, sendVectors<GLint, &glUniform2iv>},
    {GL_BOOL_VEC3, "bvec3", F::bools, 3, 1, 3, sendVectors<GLint, &glUniform3iv>},
    {GL_BOOL_VEC4, "bvec4", F::bools, 4, 1, 4, sendVectors<GLint, &glUniform4iv>},
    {GL_FLOAT_MAT2, "mat2", F::matrices, 4, 2, 2, sendMatrices<&glUniformMatrix2fv>},
    {GL_FLOAT_MAT3, "mat3", F::matrices, 9, 3, 3, sendMatrices<&glUniformMatrix3fv>},
    {GL_FLOAT_MAT4, "mat4", F::matrices, 16, 4, 4, sendMatrices<&glUniformMatrix4fv>},
    {GL_FLOAT_MAT2x3, "mat2x3", F::matrices, 6, 2, 3, sendMatrices<&glUniformMatrix2x3fv>},
    {GL_FLOAT_MAT2x4, "mat2x4", F::matrices, 8, 2, 4, sendMatrices<&glUniformMatrix2x4fv>},
    {GL_FLOAT_MAT3x2, "mat3x2", F::matrices, 6, 3, 2, sendMatrices<&glUniformMatrix3x2fv>},
    {GL_FLOAT_MAT3x4, "mat3x4", F::matrices, 12, 3, 4, sendMatrices<&glUniformMatrix3x4fv>},
    {GL_FLOAT_MAT4x2, "mat4x2", F::matrices, 8, 4, 2, sendMatrices<&glUniformMatrix4x2fv>},
    {GL_FLOAT_MAT4x3, "mat4x3", F::matrices, 12, 4, 3, sendMatrices<&glUniformMatrix4x3fv>},
    {GL_SAMPLER_1D, "sampler1D", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D, "sampler2D", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_3D, "sampler3D", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_CUBE, "samplerCube", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_1D_ARRAY, "sampler1DArray", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D_ARRAY, "sampler2DArray", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_CUBE_MAP_ARRAY, "samplerCubeArray", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D_RECT, "sampler2DRect", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_BUFFER, "samplerBuffer", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D_MULTISAMPLE, "sampler2DMS", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D_MULTISAMPLE_ARRAY, "sampler2DMSArray", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_1D, "isampler1D", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_2D, "isampler2D", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_3D, "isampler3D", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_CUBE, "isamplerCube", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_1D_ARRAY, "isampler1DArray", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_2D_ARRAY, "isampler2DArray", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_CUBE_MAP_ARRAY, "isamplerCubeArray", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_2D_RECT, "isampler2DRect", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_BUFFER, "isamplerBuffer", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_2D_MULTISAMPLE, "isampler2DMS", F::samplers, 1, 1, 1, nullptr},
    {GL_INT_SAMPLER_2D_MULTISAMPLE_ARRAY, "isampler2DMSArray", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_1D, "usampler1D", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_2D, "usampler2D", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_3D, "usampler3D", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_CUBE, "usamplerCube", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_1D_ARRAY, "usampler1DArray", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_2D_ARRAY, "usampler2DArray", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_CUBE_MAP_ARRAY, "usamplerCubeArray", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_2D_RECT, "usampler2DRect", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_BUFFER, "usamplerBuffer", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE, "usampler2DMS", F::samplers, 1, 1, 1, nullptr},
    {GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE_ARRAY, "usampler2DMSArray", F::samplers, 1, 1, 1,
     nullptr},
    {GL_SAMPLER_1D_SHADOW, "sampler1DShadow", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D_SHADOW, "sampler2DShadow", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_CUBE_SHADOW, "samplerCubeShadow", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_1D_ARRAY_SHADOW, "sampler1DArrayShadow", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D_ARRAY_SHADOW, "sampler2DArrayShadow", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_CUBE_MAP_ARRAY_SHADOW, "samplerCubeArrayShadow", F::samplers, 1, 1, 1, nullptr},
    {GL_SAMPLER_2D_RECT_SHADOW, "sampler2DRectShadow", F::samplers, 1, 1, 1, nullptr},
};

// Twelve digits show each whole 32-bit value in full, 4294967295 included, where a plain %g would
// round it to six digits. The longest result, with sign, point and exponent, is well within 32
// characters.
std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

// Shows at most six values, to keep the message short, but gives the true count: eight numbers
// read as "8 numbers (1,2,3,4,5,6,...)".
std::string givenText(const UniformSetting &setting) {
    std::string list;
    for (size_t i = 0; i < setting.numbers.size() && i < 6; ++i) {
        list += (i == 0 ? "" : ",") + numberText(setting.numbers[i]);
    }
    if (setting.numbers.size() > 6) {
        list += ",...";
    }
    return std::to_string(setting.numbers.size()) +
           (setting.numbers.size() == 1 ? " number (" : " numbers (") + list + ")";
}

// Judges the value, not how it was written: 2.0 and 1e3 are whole and fit an int uniform. It says
// nothing of the range, which fitNumbers tests beside it.
bool isWhole(double value) {
    return std::floor(value) == value;
}

} // namespace

std::string withArticle(const std::string &what) {
    const char c = what.empty() ? 'x' : what[0];
    // GLSL's type names that begin with u (uint, uvec2) are read "you": "a uint".
    const bool vowel = c == 'a' || c == 'e' || c == 'i' || c == 'o';
    return (vowel ? "an " : "a ") + what;
}

// A plain search of the table. The pointer is into static data, so it may be kept; null means GL
// reported a type the table has no row for, and callers have to test for it.
const UniformType *uniformType(GLenum type) {
    for (const UniformType &known : types) {
        if (known.type == type) {
            return &known;
        }
    }
    return nullptr;
}

std::string uniformTypeName(GLenum type) {
    const UniformType *known = uniformType(type);
    if (known != nullptr) {
        return known->name;
    }
    // A type without a row still gets a readable name, its GL number in hexadecimal, so messages
    // can name it.
    char text[32];
    std::snprintf(text, sizeof text, "type 0x%04x", type);
    return text;
}

// Asks GL for the uniforms the linked program really uses; one the compiler dropped is not listed
// and will be reported as absent by findUniform. Needs the GL context. The names are stored
// without a final "[0]", the form that findUniform and uniformLocation count on.
std::vector<ActiveUniform> activeUniforms(GLuint program) {
    std::vector<ActiveUniform> uniforms;
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // GL's longest length is 0 for a program with no uniforms; the floor of 1 keeps the buffer
    // from being empty. One buffer serves each uniform in turn.
    std::vector<GLchar> name(static_cast<size_t>(longest > 0 ? longest : 1) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        ActiveUniform uniform;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                           &length, &uniform.size, &uniform.type, name.data());
        // Uses the length GL returned, which leaves out the ending null, rather than the buffer's
        // size.
        uniform.name.assign(name.data(), static_cast<size_t>(length));
        // Built-in uniforms have no location that could be set, so they are kept out of the list.
        if (uniform.name.compare(0, 3, "gl_") == 0) {
            continue;
        }
        // GL may list an array as "w[0]" or as "w"; its size tells it is one either way.
        const std::string first = "[0]";
        // Only a final "[0]" goes: "w[0]" becomes "w", while "lights[0].colour" keeps its index,
        // since each element of an array of structs is listed on its own. Marking the array here
        // also catches an array of one element, which its size of 1 would not show.
        if (uniform.name.size() > first.size() &&
            uniform.name.compare(uniform.name.size() - first.size(), first.size(), first) == 0) {
            uniform.name.resize(uniform.name.size() - first.size());
            uniform.array = true;
        }
        uniform.array = uniform.array || uniform.size > 1;
        // The variable as the shader declares it, without members or indices: "lights[2].colour"
        // gives "lights".
        uniform.declared = uniform.name.substr(0, uniform.name.find_first_of(".["));
        uniforms.push_back(uniform);
    }
    return uniforms;
}

// The size is GL's count of active elements, which may be less than the shader declares when the
// last ones are unused. A vec3 array of four reads "vec3[4]".
std::string describeUniform(const ActiveUniform &uniform) {
    std::string text = uniformTypeName(uniform.type);
    if (uniform.array) {
        text += "[" + std::to_string(uniform.size) + "]";
    }
    return text;
}

// Tries the name as written first, then as an element of an array. uniform is set to point into
// uniforms, so that vector has to outlive it unchanged; when the result is absent, uniform and
// element are left as they were.
UniformLookup findUniform(const std::vector<ActiveUniform> &uniforms, const std::string &name,
                          const ActiveUniform *&uniform, int &element) {
    // A final "[INDEX]" picks an element of an array.
    std::string base = name;
    long index = -1;
    if (!name.empty() && name.back() == ']') {
        // The last '[' is the one that counts: "lights[1].w[2]" gives base "lights[1].w" and index
        // 2. strtol stops at the ']'.
        const size_t open = name.rfind('[');
        if (open != std::string::npos) {
            base = name.substr(0, open);
            index = std::strtol(name.c_str() + open + 1, nullptr, 10);
        }
    }
    // An array's bare name matches here and means its first element, so "w" and "w[0]" set the
    // same place. "w[0]" itself is found by the second search, as the list holds no final "[0]".
    for (const ActiveUniform &candidate : uniforms) {
        if (candidate.name == name) {
            uniform = &candidate;
            element = 0;
            return UniformLookup::found;
        }
    }
    if (index < 0) {
        return UniformLookup::absent;
    }
    for (const ActiveUniform &candidate : uniforms) {
        // The array test makes "Zoom[0]" absent when Zoom is a plain float.
        if (candidate.name == base && candidate.array) {
            uniform = &candidate;
            // pastEnd still gives the uniform and the index asked for, so a message can state
            // both. For size 4 the last good index is 3.
            if (index >= candidate.size) {
                element = static_cast<int>(index);
                return UniformLookup::pastEnd;
            }
            element = static_cast<int>(index);
            return UniformLookup::found;
        }
    }
    return UniformLookup::absent;
}

// Works in two steps: first the count and kind of the numbers against the uniform, then each
// number against its family while it is converted. value is to be used only on true, since a bad
// number midway leaves the earlier ones in it. The location is not filled in here.
bool fitNumbers(const ActiveUniform &uniform, int element, const UniformSetting &setting,
                UniformValue &value, std::string &problem) {
    const std::string declared =
        "uniform '" + uniform.name + "' is " + withArticle(describeUniform(uniform));
    const UniformType *type = uniformType(uniform.type);
    if (type == nullptr || type->family == UniformFamily::other) {
        problem = declared + ", which takes no numbers; given " + givenText(setting);
        return false;
    }
    if (type->family == UniformFamily::samplers) {
        problem = declared + ", which takes an image, not numbers; given " + givenText(setting);
        return false;
    }
    const size_t per = static_cast<size_t>(type->components);
    // Numbers may run on from element to the array's end. For vec3 w[4] from element 1 there is
    // room for 3 * (4 - 1) = 9: six numbers fill w[1] and w[2], four fail as no multiple of 3.
    // element has to be below size, as it is when findUniform says found; a negative difference
    // would turn into a huge room.
    const size_t room = per * static_cast<size_t>(uniform.size - element);
    const size_t given = setting.numbers.size();
    if (given % per != 0 || given > room) {
        std::string wanted;
        if (!uniform.array) {
            wanted = std::to_string(per) + (per == 1 ? " number" : " numbers");
        } else {
            wanted = "a multiple of " + std::to_string(per) + ", at most " + std::to_string(room) +
                     " from element " + std::to_string(element);
        }
        problem = declared + " (" + wanted + "), given " + givenText(setting);
        return false;
    }
    const bool bools = type->family == UniformFamily::bools;
    // true and false are already 1 and 0 among the numbers, so without this test they would pass
    // into a float or int uniform.
    if (setting.boolWords && !bools) {
        problem = declared + ", given true or false";
        return false;
    }
    value = UniformValue();
    value.type = uniform.type;
    // Counts elements, not numbers, as the glUniform calls expect: six numbers for a vec3 array
    // give 2.
    value.count = static_cast<GLsizei>(given / per);
    // Each family fills just one of value's three vectors, and sendUniformValue picks the same one
    // by the type's family. The two switches have to stay in step.
    for (const double number : setting.numbers) {
        switch (type->family) {
        case UniformFamily::floats:
        case UniformFamily::matrices:
            value.floats.push_back(static_cast<GLfloat>(number));
            break;
        case UniformFamily::bools:
            // GL would take any nonzero number as true; here 2 is refused, so that a mistyped
            // value is reported.
            if (number != 0.0 && number != 1.0) {
                problem = declared + " (true, false, 1 or 0), given " + givenText(setting);
                return false;
            }
            value.ints.push_back(number != 0.0 ? 1 : 0);
            break;
        case UniformFamily::ints:
            // The range is tested before the cast, because converting a double outside an int's
            // range is undefined in C++. Both limits are exact as doubles.
            if (!isWhole(number) || number < -2147483648.0 || number > 2147483647.0) {
                problem = declared + " (whole numbers), given " + givenText(setting);
                return false;
            }
            value.ints.push_back(static_cast<GLint>(number));
            break;
        case UniformFamily::uints:
            // The same order as for ints: a negative or too large number never reaches the cast.
            if (!isWhole(number) || number < 0.0 || number > 4294967295.0) {
                problem =
                    declared + " (whole numbers from 0 to 4294967295), given " + givenText(setting);
                return false;
            }
            value.uints.push_back(static_cast<GLuint>(number));
            break;
        // Samplers and other types have already returned above; the cases only complete the
        // switch.
        case UniformFamily::samplers:
        case UniformFamily::other:
            break;
        }
    }
    return true;
}

// Puts back the index that activeUniforms took off: element 2 of "w" is asked for as "w[2]". For a
// uniform that is no array, element is ignored. A result of -1 means GL has no such location, and
// sendUniformValue then does nothing.
GLint uniformLocation(GLuint program, const ActiveUniform &uniform, int element) {
    if (!uniform.array) {
        return glGetUniformLocation(program, uniform.name.c_str());
    }
    const std::string name = uniform.name + "[" + std::to_string(element) + "]";
    return glGetUniformLocation(program, name.c_str());
}

// glUniform calls act on the program in use, so the one that location came from must be current.
void sendUniformValue(const UniformValue &value) {
    const UniformType *type = uniformType(value.type);
    // A missing location, an unknown type or an empty value is skipped silently; telling the user
    // is left to the earlier checks.
    if (type == nullptr || value.location < 0 || value.count <= 0) {
        return;
    }
    // The samplers' rows have no sender: numbers are not how they are set.
    if (type->send == nullptr) {
        return;
    }
    // send takes untyped memory, so nothing would catch the wrong vector: floats sent through an
    // int sender would arrive as their raw bits.
    switch (type->family) {
    case UniformFamily::floats:
    case UniformFamily::matrices:
        type->send(value.location, value.count, value.floats.data());
        break;
    case UniformFamily::ints:
    case UniformFamily::bools:
        type->send(value.location, value.count, value.ints.data());
        break;
    case UniformFamily::uints:
        type->send(value.location, value.count, value.uints.data());
        break;
    case UniformFamily::samplers:
    case UniformFamily::other:
        break;
    }
}

// For values already held as floats, without building a UniformValue. floats must hold count times
// the type's components, 32 for two mat4. Types of the int, uint, bool and sampler families are
// ignored, as their senders would misread the memory. location and count are passed on untested;
// GL itself ignores a location of -1.
void sendFloatUniform(GLint location, GLenum type, GLsizei count, const GLfloat *floats) {
    const UniformType *known = uniformType(type);
    if (known != nullptr && known->send != nullptr &&
        (known->family == UniformFamily::floats || known->family == UniformFamily::matrices)) {
        known->send(location, count, floats);
    }
}
