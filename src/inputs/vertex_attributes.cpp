// The --attribute bindings, made before every link through the program builder's step.
#include "inputs/vertex_attributes.h"

#include <GL/glew.h>

#include <algorithm>
#include <cctype>

#include "inputs/input_report.h"
#include "viewer/program_builder.h"

namespace {

std::vector<VertexAttribute> given;

struct SourceName {
    const char *name;
    VertexSource source;
    unsigned location;
};
const SourceName sources[] = {
    {"@position", VertexSource::position, 0}, {"@normal", VertexSource::normal, 2},
    {"@colour", VertexSource::colour, 3},     {"@texcoord", VertexSource::texcoord, 8},
    {"@tangent", VertexSource::tangent, 6},   {"@bitangent", VertexSource::bitangent, 7}};

bool isIdentifier(const std::string &name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

void bindAttributes(GLuint program) {
    for (const VertexAttribute &attribute : given) {
        glBindAttribLocation(program, attribute.location, attribute.name.c_str());
    }
}

const char *sourceName(VertexSource source) {
    for (const SourceName &name : sources) {
        if (name.source == source) {
            return name.name;
        }
    }
    return "";
}

// GL takes a binding for a name the program lacks without a word: a slip in the name would
// leave the model drawn from nothing, unexplained. Said as for uniforms: a warning, since
// compilers remove what a shader does not use.
void warnOfAbsentAttributes(GLuint program) {
    for (const VertexAttribute &attribute : given) {
        if (glGetAttribLocation(program, attribute.name.c_str()) < 0) {
            inputWarning("--attribute " + attribute.name + "=" + sourceName(attribute.source) +
                         ": the program has no active attribute '" + attribute.name +
                         "' (the compiler removes the attributes a shader does not use)");
        }
    }
}

} // namespace

bool parseAttributeOption(const std::string &value, std::vector<VertexAttribute> &attributes,
                          std::string &problem) {
    const std::string bad = "bad value for --attribute: '" + value + "'";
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
    return given;
}

void useVertexAttributes(const std::vector<VertexAttribute> &attributes) {
    given = attributes;
    if (!given.empty()) {
        addBeforeLinkStep(bindAttributes);
        addAfterLinkStep(warnOfAbsentAttributes);
    }
}

bool attributeFor(VertexSource source, unsigned &location) {
    for (const VertexAttribute &attribute : given) {
        if (attribute.source == source) {
            location = attribute.location;
            return true;
        }
    }
    return false;
}
