// Chooses what --mesh draws (a file, a shape or the teapot), loads it and hooks its drawing
// into the frame.
#include "inputs/mesh_input.h"

#include <GL/glew.h>

#include <filesystem>
#include <system_error>

#include "inputs/input_report.h"
#include "inputs/mesh_draw.h"
#include "inputs/mesh_file.h"
#include "inputs/mesh_geometry.h"
#include "inputs/shapes.h"
#include "inputs/uniform_sources.h"
#include "inputs/vertex_attributes.h"
#include "base/file_watch.h"
#include "base/listener_list.h"
#include "base/run.h"
#include "base/utf8_path.h"
#include "viewer/scene_state.h"

namespace {

bool tangentsWanted() {
    return attributeGiven(VertexSource::tangent) || attributeGiven(VertexSource::bitangent);
}

// The teapot as GLUT draws it: by GLUT itself, unless a shader asks for what GLUT cannot feed
// (tangents, or any attribute without GLUT's window), when it is drawn from buffers holding
// GLUT's own vertices.
void useTeapot() {
    setModelDrawer(nullptr);
    if (vertexAttributes().empty()) {
        return;
    }
    setModelDrawer(drawTeapotWithAttributes);
    if (!tangentsWanted() && scene().contextHasGlutWindow) {
        return;
    }
    MeshData teapot;
    std::string reason;
    if (!captureTeapot(teapot)) {
        inputError("cannot compute the teapot's tangents: OpenGL has no transform feedback "
                   "(needs OpenGL 3.0) to capture its vertices");
        return;
    }
    computeTangents(teapot);
    if (!uploadMesh(teapot, false, reason)) {
        inputError("the teapot: " + reason);
        return;
    }
    setModelDrawer(drawUploadedMesh);
}

// What --mesh named, and the materials of the model file on screen (none for the teapot and
// the shapes).
struct MeshChoice {
    bool meshGiven = false;
    // --own-coordinates: the file's positions drawn as they are.
    bool ownCoordinates = false;
    std::string modelPath;
    // The file --mesh named (not a shape), whether or not it loaded: a save may mend it.
    std::string watchedPath;
    ModelMaterials materials;
    std::vector<std::vector<std::string> (*)()> reloadListeners;
};

MeshChoice &meshChoice() {
    return runPart<MeshChoice>();
}

bool canDrawBuffers() {
    return GLEW_VERSION_1_5 != 0;
}

// Loads, frames and uploads the file; false with reason set, and the model on screen kept.
bool loadFile(const std::string &path, std::string &reason) {
    auto &choice = meshChoice();
    MeshData mesh;
    ModelMaterials read;
    if (!loadMeshFile(path, mesh, reason, &read)) {
        return false;
    }
    if (!choice.ownCoordinates) {
        centreAndScale(mesh);
    }
    if (tangentsWanted()) {
        computeTangents(mesh);
    }
    if (!uploadMesh(mesh, false, reason)) {
        return false;
    }
    setModelDrawer(drawUploadedMesh);
    choice.modelPath = path;
    choice.materials = std::move(read);
    return true;
}

InputReload reloadFile(const std::string &path) {
    auto &choice = meshChoice();
    std::string reason;
    if (loadFile(path, reason)) {
        InputReload result{"ok", {}};
        // The materials' images go with the model: one that fails is said after the line.
        for (const auto listener : choice.reloadListeners) {
            const std::vector<std::string> lines = listener();
            result.lines.insert(result.lines.end(), lines.begin(), lines.end());
        }
        return result;
    }
    return {reason + (frameListeners().drawModel == drawUploadedMesh ? ", the last good model stays"
                                                                     : ", the teapot stays"),
            {}};
}

} // namespace

void setUpMesh(const std::string &mesh, bool keepCoordinates) {
    auto &choice = meshChoice();
    choice.meshGiven = !mesh.empty();
    choice.watchedPath.clear();
    choice.ownCoordinates = keepCoordinates;
    useTeapot();
    if (mesh.empty()) {
        return;
    }
    std::error_code error;
    Shape shape = Shape::teapot;
    // A file of that name comes first: a model may well be called "cube".
    const bool isShape = !std::filesystem::exists(filePath(mesh), error) && shapeNamed(mesh, shape);
    if (isShape && shape == Shape::teapot) {
        return;
    }
    if (!canDrawBuffers()) {
        const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
        inputError(mesh + ": OpenGL " + (version ? version : "(unknown version)") +
                   " has no vertex buffer objects (needs OpenGL 1.5); drawing the teapot");
        return;
    }
    std::string reason;
    if (isShape) {
        MeshData data = shapeMesh(shape);
        if (tangentsWanted()) {
            computeTangents(data);
        }
        if (uploadMesh(data, shape == Shape::quad, reason)) {
            setModelDrawer(drawUploadedMesh);
            useIdentityView(shape == Shape::quad);
            // The quad is drawn with identity matrices, so the live values that read the
            // matrices (@mvp, @modelview, @projection, @normalmatrix) are taken under them too:
            // a shader without the built-in matrices then fills the drawing as ftransform()
            // does. The uniforms are set up first, their listener included.
            if (shape == Shape::quad && !frameListeners().beforeDraw.empty()) {
                surroundBeforeDraw(pushIdentityMatrices, popMatrices);
            }
        } else {
            inputError(mesh + ": " + reason);
        }
        return;
    }
    if (!loadFile(mesh, reason)) {
        if (reason == "No such file or directory" && !isMeshFileName(mesh)) {
            reason += std::string(", and not a shape (") + shapeNames() + ")";
        }
        inputError(mesh + ": " + reason);
    }
    choice.watchedPath = mesh;
}

std::vector<WatchedInputFile> watchedModelFiles() {
    auto &choice = meshChoice();
    if (choice.watchedPath.empty()) {
        return {};
    }
    const std::string path = choice.watchedPath;
    return {{path, [path]() { return reloadFile(path); }}};
}

bool meshOptionGiven() {
    auto &choice = meshChoice();
    return choice.meshGiven;
}

const ModelMaterials *modelMaterials(std::string *path) {
    auto &choice = meshChoice();
    if (frameListeners().drawModel != drawUploadedMesh || choice.modelPath.empty()) {
        return nullptr;
    }
    if (path != nullptr) {
        *path = choice.modelPath;
    }
    return &choice.materials;
}

void addModelReloadListener(std::vector<std::string> (*listener)()) {
    addOnce(meshChoice().reloadListeners, listener);
}
