// The --attribute bindings, made before every link through the program builder's step, and
// the arrays placed after it where the linked program put each name.
#include "inputs/vertex_attributes.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>

#include "inputs/input_report.h"
#include "inputs/uniform_declarations.h"
#include "base/run.h"
#include "program/build_messages.h"
#include "program/program_builder.h"

namespace {

// What a link left without a source.
struct Unfed {
    std::string name;
    GLint location;
};

// The --attribute bindings given, and what the last link made of them.
struct AttributeBindings {
    std::vector<VertexAttribute> given;
    // Where the program on screen has each of given: -1 where it has none.
    std::vector<GLint> placed;
    bool checking = false;
    // What the last link left without a source, and the given names the compiler removed.
    std::vector<Unfed> unfed;
    std::vector<size_t> removed;
    std::string lastWarned;
};

AttributeBindings &bindings() {
    return runPart<AttributeBindings>();
}

struct SourceName {
    const char *name;
    VertexSource source;
    unsigned location;
};
// The location is the one asked for before the link; a shader's layout(location = N) overrides it,
// and placed holds the outcome. All six differ, so two options never ask for the same place.
const SourceName sources[] = {
    {"@position", VertexSource::position, 0}, {"@normal", VertexSource::normal, 2},
    {"@colour", VertexSource::colour, 3},     {"@texcoord", VertexSource::texcoord, 8},
    {"@tangent", VertexSource::tangent, 6},   {"@bitangent", VertexSource::bitangent, 7}};

// The casts are needed because isdigit and isalnum are undefined for negative values, which a
// plain char can have in text beyond ASCII.
bool isIdentifier(const std::string &name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

} // namespace

void bindAttributes(GLuint program) {
    auto &bound = bindings();
    for (const VertexAttribute &attribute : bound.given) {
        glBindAttribLocation(program, attribute.location, attribute.name.c_str());
    }
}

namespace {

const char *sourceName(VertexSource source) {
    for (const SourceName &name : sources) {
        if (name.source == source) {
            return name.name;
        }
    }
    return "";
}

std::string optionText(const VertexAttribute &attribute) {
    return "--attribute " + attribute.name + "=" + sourceName(attribute.source);
}

// An active attribute of the linked program, and the locations it takes (a mat4 four).
struct ActiveAttribute {
    std::string name;
    GLint location = -1;
    GLint span = 1;
};

// A matrix takes one location for each column, whatever its rows: mat3x2 takes 3, mat2x4 takes 2.
// Scalars and vectors take one.
GLint spanOf(GLenum type) {
    switch (type) {
    case GL_FLOAT_MAT2:
    case GL_FLOAT_MAT2x3:
    case GL_FLOAT_MAT2x4:
        return 2;
    case GL_FLOAT_MAT3:
    case GL_FLOAT_MAT3x2:
    case GL_FLOAT_MAT3x4:
        return 3;
    case GL_FLOAT_MAT4:
    case GL_FLOAT_MAT4x2:
    case GL_FLOAT_MAT4x3:
        return 4;
    default:
        return 1;
    }
}

// The program's own attributes, GL's built-ins (gl_Vertex, ...) left out.
std::vector<ActiveAttribute> activeAttributes(GLuint program) {
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    std::vector<ActiveAttribute> found;
    // GL's length is 0 when there are no attributes; the buffer is kept from being empty all the
    // same.
    std::vector<GLchar> text(static_cast<size_t>(std::max(longest, 1)) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(program, static_cast<GLuint>(i), static_cast<GLsizei>(text.size()),
                          &length, &size, &type, text.data());
        ActiveAttribute attribute;
        attribute.name.assign(text.data(), static_cast<size_t>(length));
        if (attribute.name.compare(0, 3, "gl_") == 0) {
            continue;
        }
        // Asked with the name just as GL lists it, before a final "[0]" is cut for comparing with
        // the names users give.
        attribute.location = glGetAttribLocation(program, attribute.name.c_str());
        if (attribute.name.size() > 3 &&
            attribute.name.compare(attribute.name.size() - 3, 3, "[0]") == 0) {
            attribute.name.resize(attribute.name.size() - 3);
        }
        // An array repeats its element's locations: a vec4[3] spans 3, a mat4[2] spans 4 * 2 = 8.
        attribute.span = spanOf(type) * std::max(size, 1);
        found.push_back(attribute);
    }
    return found;
}

// A location of -1 means not placed and overlaps nothing. The ranges leave out their end: a mat4
// at 4 covers 4 to 7, so it meets an attribute at 7 but not one at 8.
bool overlap(GLint a, GLint aSpan, GLint b, GLint bSpan) {
    return a >= 0 && b >= 0 && a < b + bSpan && b < a + aSpan;
}

bool isGiven(const std::string &name) {
    auto &bound = bindings();
    return std::any_of(bound.given.begin(), bound.given.end(),
                       [&](const VertexAttribute &attribute) { return attribute.name == name; });
}

std::string vertexSource(GLuint program) {
    const GLuint vertexShader = heldShader(attachedShaders(program), GL_VERTEX_SHADER);
    return vertexShader == 0 ? std::string()
                             : objectText(vertexShader, GL_SHADER_SOURCE_LENGTH, glGetShaderiv,
                                          glGetShaderSource);
}

std::string unfedTail(GLint location) {
    return location == 0 ? "; at location 0 it reads the positions, as gl_Vertex does"
                         : "; it reads 0,0,0,1";
}

} // namespace

// After every link: each attribute is fed where the linked program put it, whether its
// layout(location = N) or the binding chose the place. What cannot be fed as asked is said:
// two sources at one location (an error), a name no shader declares (a warning, with the
// name likely meant), and the active attributes given no source (one warning line; a note
// under --check, with the names the compiler removed).
void placeAttributes(GLuint program) {
    auto &bound = bindings();
    const std::vector<ActiveAttribute> active = activeAttributes(program);
    bound.removed.clear();
    bound.unfed.clear();
    std::string source;
    bool sourceRead = false;
    std::vector<std::string> activeNames;
    activeNames.reserve(active.size());
    for (const ActiveAttribute &attribute : active) {
        activeNames.push_back(attribute.name);
    }
    for (size_t i = 0; i < bound.given.size(); ++i) {
        const VertexAttribute &attribute = bound.given[i];
        bound.placed[i] = glGetAttribLocation(program, attribute.name.c_str());
        if (bound.placed[i] >= 0) {
            continue;
        }
        if (!sourceRead) {
            source = vertexSource(program);
            sourceRead = true;
        }
        // Compilers remove the attributes a shader does not use: --check says so at the
        // declaration, and no link warns of it.
        if (attributeDeclarationLine(source, attribute.name) > 0) {
            bound.removed.push_back(i);
            continue;
        }
        const std::string meant = likelyMeant(attribute.name, activeNames);
        inputWarning(optionText(attribute) + ": the program has no active attribute '" +
                     attribute.name + "' (no shader declares it)" +
                     (meant.empty() ? std::string() : "; did you mean '" + meant + "'?"));
    }
    for (const ActiveAttribute &attribute : active) {
        if (!isGiven(attribute.name)) {
            bound.unfed.push_back({attribute.name, attribute.location});
        }
    }
    // One location takes one array: two sources there would leave one of them unread.
    for (size_t i = 0; i < bound.given.size(); ++i) {
        const GLint span = 1;
        for (size_t j = i + 1; j < bound.given.size(); ++j) {
            if (overlap(bound.placed[i], span, bound.placed[j], span)) {
                inputError(optionText(bound.given[i]) + " and " + optionText(bound.given[j]) +
                           ": the program puts both at location " +
                           std::to_string(bound.placed[i]) + ", which takes one source");
            }
        }
        for (const ActiveAttribute &attribute : active) {
            if (!isGiven(attribute.name) &&
                overlap(bound.placed[i], span, attribute.location, attribute.span)) {
                inputError(optionText(bound.given[i]) + ": the program puts it at location " +
                           std::to_string(bound.placed[i]) + " with '" + attribute.name +
                           "', which is given no source");
            }
        }
    }
    if (bound.checking) {
        return;
    }
    // On screen and in frames, one line for them all, said again only when it changes.
    std::string names;
    int count = 0;
    for (const Unfed &attribute : bound.unfed) {
        if (attribute.location != 0) {
            names += (count == 0 ? "'" : ", '") + attribute.name + "'";
            ++count;
        }
    }
    const std::string line =
        count == 0
            ? std::string()
            : (count == 1 ? "attribute " + names + " is given no source; it reads 0,0,0,1"
                          : "attributes " + names + " are given no source; they read 0,0,0,1");
    if (!line.empty() && line != bound.lastWarned) {
        inputWarning(line + " (--attribute NAME=SOURCE feeds one)");
    }
    bound.lastWarned = line;
}

// --check: the notes at the declarations.
void noteAttributes(GLuint program, const Stages &stages) {
    auto &bound = bindings();
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        return;
    }
    const std::string source = vertexSource(program);
    // In the order of the declarations, as a compiler's messages come.
    std::vector<std::pair<int, std::string>> notes;
    notes.reserve(bound.removed.size() + bound.unfed.size());
    for (const size_t i : bound.removed) {
        notes.emplace_back(attributeDeclarationLine(source, bound.given[i].name),
                           "attribute '" + bound.given[i].name +
                               "' is unused and the compiler removed it: " +
                               optionText(bound.given[i]) + " feeds nothing");
    }
    for (const Unfed &attribute : bound.unfed) {
        notes.emplace_back(attributeDeclarationLine(source, attribute.name),
                           "attribute '" + attribute.name + "' is given no source" +
                               unfedTail(attribute.location));
    }
    std::stable_sort(notes.begin(), notes.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[line, message] : notes) {
        if (line > 0) {
            inputNoteAt(stagePath(stages, GL_VERTEX_SHADER), line, message);
        } else {
            inputNote(message);
        }
    }
}

// attributes gains an entry only when every check has passed; on false it is unchanged and problem
// is set.
bool parseAttributeOption(const std::string &value, std::vector<VertexAttribute> &attributes,
                          std::string &problem) {
    const std::string bad = "bad value for --attribute: '" + value + "'";
    // The split is at the first '=' and nothing is trimmed: in "position = @position" the name
    // would be "position " with its space, which is no identifier.
    const size_t equals = value.find('=');
    if (equals == std::string::npos) {
        problem = bad + " (NAME=SOURCE, such as position=@position)";
        return false;
    }
    const std::string name = value.substr(0, equals);
    const std::string sourceText = value.substr(equals + 1);
    if (!isIdentifier(name)) {
        problem = bad + " (the name must be a GLSL identifier)";
        return false;
    }
    // GL refuses to bind a name with this prefix, so it is turned away here with a message of its
    // own.
    if (name.compare(0, 3, "gl_") == 0) {
        problem = bad + " (names beginning with gl_ are GLSL's own)";
        return false;
    }
    const SourceName *found = nullptr;
    for (const SourceName &source : sources) {
        if (sourceText == source.name) {
            found = &source;
        }
    }
    if (found == nullptr) {
        problem = bad + " (SOURCE is one of @position, @normal, @texcoord, @colour, @tangent, "
                        "@bitangent)";
        return false;
    }
    // Names and sources must both be unique: attributeFor stops at the first entry with a source,
    // so a second name for it would never be fed.
    for (const VertexAttribute &attribute : attributes) {
        if (attribute.name == name) {
            problem = "--attribute " + name + " is given twice";
            return false;
        }
        if (attribute.source == found->source) {
            problem = "--attribute: " + sourceText + " is given to both ";
            problem += attribute.name + " and " + name;
            return false;
        }
    }
    attributes.push_back({name, found->source, found->location});
    return true;
}

const std::vector<VertexAttribute> &vertexAttributes() {
    auto &bound = bindings();
    return bound.given;
}

void useVertexAttributes(const std::vector<VertexAttribute> &attributes, bool check) {
    auto &bound = bindings();
    bound.given = attributes;
    bound.placed.clear();
    for (const VertexAttribute &attribute : bound.given) {
        bound.placed.push_back(static_cast<GLint>(attribute.location));
    }
    bound.checking = check;
}

bool attributeGiven(VertexSource source) {
    auto &bound = bindings();
    return std::any_of(
        bound.given.begin(), bound.given.end(),
        [&](const VertexAttribute &attribute) { return attribute.source == source; });
}

bool attributeFor(VertexSource source, unsigned &location) {
    auto &bound = bindings();
    for (size_t i = 0; i < bound.given.size(); ++i) {
        if (bound.given[i].source == source && bound.placed[i] >= 0) {
            location = static_cast<unsigned>(bound.placed[i]);
            return true;
        }
    }
    return false;
}
