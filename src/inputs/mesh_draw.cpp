// The model's buffers and the calls that draw them.
#include "inputs/mesh_draw.h"

#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstddef>

#include "inputs/mesh_geometry.h"
#include "inputs/vertex_attributes.h"
#include "base/listener_list.h"
#include "base/run.h"
#include "viewer/scene_state.h"

namespace {

// One buffer holds every array, one after the other; offset -1 marks one the model lacks.
struct Uploaded {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    GLintptr normals = -1;
    GLintptr texcoords = -1;
    GLintptr colours = -1;
    GLintptr tangents = -1;
    GLintptr bitangents = -1;
    // The constant values of the arrays a model lacks, one vec4 each (fallbacks below).
    GLintptr constants = -1;
    bool quad = false;
    std::vector<MeshPart> parts;
};
// The model drawn now, and what each of its parts is drawn after.
struct MeshBuffers {
    Uploaded model;
    std::vector<void (*)(unsigned material)> partListeners;
};

MeshBuffers &meshBuffers() {
    return runPart<MeshBuffers>();
}

// GL takes an offset into the bound buffer where a pointer would be.
const void *offset(GLintptr at) {
    return reinterpret_cast<const void *>(at); // NOLINT(performance-no-int-to-ptr)
}

const float zeroTexcoord[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float zeroVector[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// In that order in the vertex buffer, after the arrays.
const float *const constants[2] = {zeroVector, white};

// Location 0 is the vertex array's in the compatibility profile: a constant value there is
// taken for a vertex, not a current value, so a shader that puts another attribute at 0
// (layout(location = 0) in vec2 uv) reads it from an array whose one element every vertex
// repeats (divisor 1 of a draw of one instance).
bool constantArrayAtZero(unsigned location, const float fallback[4]) {
    auto &drawn = meshBuffers();
    if (location != 0 || drawn.model.constants < 0 || glVertexAttribDivisor == nullptr) {
        return false;
    }
    const GLintptr at =
        drawn.model.constants + (fallback == white ? 4 * GLintptr{sizeof(float)} : 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, offset(at));
    glVertexAttribDivisor(0, 1);
    return true;
}

// The generic attribute bound to source, fed from the array at `at`, or given a constant
// value where the model lacks that array (the value the built-in reads then). At the location
// the linked program gives it, whatever the binding asked.
void feedAttribute(VertexSource source, GLintptr at, GLint size, GLenum type, bool normalise,
                   const float fallback[4]) {
    unsigned location = 0;
    if (!scene().glslAvailable || !attributeFor(source, location)) {
        return;
    }
    if (at < 0) {
        if (!constantArrayAtZero(location, fallback)) {
            glVertexAttrib4fv(location, fallback);
        }
        return;
    }
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalise ? GL_TRUE : GL_FALSE, 0, offset(at));
}

void stopAttribute(VertexSource source, GLintptr at) {
    auto &drawn = meshBuffers();
    unsigned location = 0;
    if (!scene().glslAvailable || !attributeFor(source, location)) {
        return;
    }
    if (at >= 0) {
        glDisableVertexAttribArray(location);
    } else if (location == 0 && drawn.model.constants >= 0 && glVertexAttribDivisor != nullptr) {
        glVertexAttribDivisor(0, 0);
        glDisableVertexAttribArray(0);
    }
}

} // namespace

void addMeshPartListener(void (*listener)(unsigned material)) {
    addOnce(meshBuffers().partListeners, listener);
}

bool uploadMesh(const MeshData &mesh, bool quad, std::string &reason) {
    auto &drawn = meshBuffers();
    const auto bytes = [](const auto &values) {
        return static_cast<GLsizeiptr>(values.size() * sizeof(values[0]));
    };
    GLsizeiptr total = 0;
    const auto place = [&](const auto &values) -> GLintptr {
        if (values.empty()) {
            return -1;
        }
        const GLintptr at = total;
        total += bytes(values);
        return at;
    };
    Uploaded next;
    next.quad = quad;
    place(mesh.positions);
    next.normals = place(mesh.normals);
    next.texcoords = place(mesh.texcoords);
    next.colours = place(mesh.colours);
    next.tangents = place(mesh.tangents);
    next.bitangents = place(mesh.bitangents);
    next.constants = total;
    total += 8 * GLsizeiptr{sizeof(float)};
    next.indexCount = static_cast<GLsizei>(mesh.indices.size());
    next.parts = mesh.parts;

    while (glGetError() != GL_NO_ERROR) {
    }
    glGenBuffers(1, &next.vertexBuffer);
    glGenBuffers(1, &next.indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, next.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_STATIC_DRAW);
    const auto fill = [&](GLintptr at, const auto &values) {
        if (at >= 0) {
            glBufferSubData(GL_ARRAY_BUFFER, at, bytes(values), values.data());
        }
    };
    fill(0, mesh.positions);
    fill(next.normals, mesh.normals);
    fill(next.texcoords, mesh.texcoords);
    fill(next.colours, mesh.colours);
    fill(next.tangents, mesh.tangents);
    fill(next.bitangents, mesh.bitangents);
    for (GLintptr i = 0; i < 2; ++i) {
        glBufferSubData(GL_ARRAY_BUFFER, next.constants + 4 * i * GLintptr{sizeof(float)},
                        4 * sizeof(float), constants[i]);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, next.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes(mesh.indices), mesh.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        reason = error == GL_OUT_OF_MEMORY ? "out of memory in OpenGL for the model's buffers"
                                           : "OpenGL refused the model's buffers";
        glDeleteBuffers(1, &next.vertexBuffer);
        glDeleteBuffers(1, &next.indexBuffer);
        return false;
    }
    glDeleteBuffers(1, &drawn.model.vertexBuffer);
    glDeleteBuffers(1, &drawn.model.indexBuffer);
    drawn.model = next;
    return true;
}

void pushIdentityMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void popMatrices() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawUploadedMesh() {
    auto &drawn = meshBuffers();
    if (drawn.model.quad) {
        pushIdentityMatrices();
    }
    glBindBuffer(GL_ARRAY_BUFFER, drawn.model.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, drawn.model.indexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, offset(0));
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, offset(drawn.model.normals));
    if (drawn.model.texcoords >= 0) {
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, offset(drawn.model.texcoords));
    } else {
        // A colour or texture coordinate array leaves the current value undefined after the
        // draw; a model without one reads the defaults whatever was drawn before it.
        glMultiTexCoord4f(GL_TEXTURE0, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    if (drawn.model.colours >= 0) {
        // GL_COLOR_MATERIAL is off: the colours reach gl_Color and leave the fixed-function
        // material as it is.
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, offset(drawn.model.colours));
    }
    feedAttribute(VertexSource::position, 0, 3, GL_FLOAT, false, zeroVector);
    feedAttribute(VertexSource::normal, drawn.model.normals, 3, GL_FLOAT, false, zeroVector);
    feedAttribute(VertexSource::texcoord, drawn.model.texcoords, 2, GL_FLOAT, false, zeroTexcoord);
    feedAttribute(VertexSource::colour, drawn.model.colours, 4, GL_UNSIGNED_BYTE, true, white);
    feedAttribute(VertexSource::tangent, drawn.model.tangents, 4, GL_FLOAT, false, zeroVector);
    feedAttribute(VertexSource::bitangent, drawn.model.bitangents, 3, GL_FLOAT, false, zeroVector);

    if (drawn.partListeners.empty() || drawn.model.parts.empty()) {
        glDrawElements(GL_TRIANGLES, drawn.model.indexCount, GL_UNSIGNED_INT, offset(0));
    } else {
        // Mesh by mesh, each with its own material's textures and colours.
        for (const MeshPart &part : drawn.model.parts) {
            for (const auto listener : drawn.partListeners) {
                listener(part.material);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                           offset(static_cast<GLintptr>(part.firstIndex * sizeof(std::uint32_t))));
        }
    }

    stopAttribute(VertexSource::position, 0);
    stopAttribute(VertexSource::normal, drawn.model.normals);
    stopAttribute(VertexSource::texcoord, drawn.model.texcoords);
    stopAttribute(VertexSource::colour, drawn.model.colours);
    stopAttribute(VertexSource::tangent, drawn.model.tangents);
    stopAttribute(VertexSource::bitangent, drawn.model.bitangents);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (drawn.model.quad) {
        popMatrices();
    }
}

void drawTeapotWithAttributes() {
    // Under the fixed function (key f, or a pair that does not link) GLUT must draw through
    // the fixed-function arrays, which it does only while no attribute is set.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    unsigned location = 0;
    const auto wanted = [&](VertexSource source) {
        return current != 0 && attributeFor(source, location) ? static_cast<GLint>(location) : -1;
    };
    glutSetVertexAttribCoord3(wanted(VertexSource::position));
    glutSetVertexAttribNormal(wanted(VertexSource::normal));
    glutSetVertexAttribTexCoord2(wanted(VertexSource::texcoord));
    if (wanted(VertexSource::colour) >= 0) {
        glVertexAttrib4fv(location, white);
    }
    glutSolidTeapot(1.0);
    glutSetVertexAttribCoord3(-1);
    glutSetVertexAttribNormal(-1);
    glutSetVertexAttribTexCoord2(-1);
}

bool captureTeapot(MeshData &mesh) {
    mesh = MeshData();
    if (!(GLEW_VERSION_3_0 && glTransformFeedbackVaryings && glBeginTransformFeedback)) {
        return false;
    }
    // The built-ins GLUT feeds through the fixed-function arrays, in a window or without one
    // (where GLUT has no window to keep generic attributes for).
    const char *vertexText = "#version 130\n"
                             "out vec3 p; out vec3 n; out vec2 t;\n"
                             "void main() { p = gl_Vertex.xyz; n = gl_Normal;\n"
                             "  t = gl_MultiTexCoord0.xy; gl_Position = vec4(0.0); }\n";
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &vertexText, nullptr);
    glCompileShader(shader);
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    const char *varyings[] = {"p", "n", "t"};
    glTransformFeedbackVaryings(program, 3, varyings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Freeglut's teapot is a few tens of thousands of vertices; room for many more.
    const GLsizeiptr capacity = GLsizeiptr{1} << 22;
    GLuint buffer = 0;
    GLuint query = 0;
    GLuint written = 0;
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    if (linked == GL_TRUE) {
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, buffer);
        glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, capacity, nullptr, GL_STATIC_READ);
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffer);
        glGenQueries(1, &query);
        glUseProgram(program);
        glEnable(GL_RASTERIZER_DISCARD);
        glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
        glBeginTransformFeedback(GL_TRIANGLES);
        glutSolidTeapot(1.0);
        glEndTransformFeedback();
        glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
        glDisable(GL_RASTERIZER_DISCARD);
        glUseProgram(static_cast<GLuint>(previous));
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &written);
    }
    const std::size_t vertices = std::size_t{written} * 3;
    std::vector<float> captured(vertices * 8);
    if (vertices > 0 && static_cast<GLsizeiptr>(captured.size() * sizeof(float)) <= capacity) {
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0,
                           static_cast<GLsizeiptr>(captured.size() * sizeof(float)),
                           captured.data());
    } else {
        captured.clear();
    }
    glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    glDeleteQueries(1, &query);
    glDeleteProgram(program);
    glDeleteShader(shader);
    // GLUT draws strips, which come out as separate triangles: vertices that are the same in
    // every value are made one again, so that what is computed per vertex (tangents) is
    // shared across the triangles around it.
    const std::size_t count = captured.size() / 8;
    for (std::size_t v = 0; v < count; ++v) {
        const auto values = captured.begin() + static_cast<std::ptrdiff_t>(8 * v);
        mesh.positions.insert(mesh.positions.end(), values, values + 3);
        mesh.normals.insert(mesh.normals.end(), values + 3, values + 6);
        mesh.texcoords.insert(mesh.texcoords.end(), values + 6, values + 8);
        mesh.indices.push_back(static_cast<std::uint32_t>(v));
    }
    joinIdenticalVertices(mesh);
    return !mesh.indices.empty();
}
