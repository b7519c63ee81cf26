#version 120
// Per-pixel (Phong) lighting, vertex half.
//
// What the viewer provides, all as OpenGL fixed-function state:
//   gl_Vertex, gl_Normal     the teapot's vertices and normals
//   gl_ModelViewMatrix       camera at (0, 0, 5) looking at the origin, times the spin
//   gl_ProjectionMatrix      a fixed frustum: glFrustum(-1, 1, -1, 1, 1.5, 20)
//   gl_NormalMatrix          the model-view matrix as it applies to normals
// This shader only moves the position and the normal into eye space; the lighting itself
// happens per pixel in phong.frag.

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
