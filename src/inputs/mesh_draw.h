// Draws a model from vertex buffer objects through the fixed-function arrays, so that the
// shaders' built-ins (gl_Vertex, gl_Normal, gl_MultiTexCoord0, gl_Color), the attributes of
// --attribute and the fixed-function pipeline all read the same data.
#pragma once

#include <string>

#include "inputs/mesh_data.h"

// Copies the model into the buffers (replacing the one there), to be drawn as it is or, when
// quad, with identity model-view and projection matrices. False with reason set when GL
// cannot hold it (out of memory); the model drawn before stays.
bool uploadMesh(const MeshData &mesh, bool quad, std::string &reason);

// The model drawer for an uploaded model: allocates nothing, makes a fixed set of calls.
// With any part listener, the model's parts are drawn one by one, each listener called before
// each part with its material, in the order added (one added again stays where it was).
void drawUploadedMesh();
void addMeshPartListener(void (*listener)(unsigned material));
// The quad's identity model-view and projection, pushed over the scene's, and taken back
// (the model-view matrix mode selected after both).
void pushIdentityMatrices();
void popMatrices();

// The model drawer for GLUT's teapot under --attribute: GLUT feeds its own vertices,
// normals and texture coordinates to the attributes bound to them while a program is current;
// a colour attribute reads white, as gl_Color does.
void drawTeapotWithAttributes();

// The vertices GLUT draws for glutSolidTeapot(1.0), captured through transform feedback:
// positions, normals and texture coordinates, identical vertices joined. False (mesh empty)
// when the context has no transform feedback.
bool captureTeapot(MeshData &mesh);
