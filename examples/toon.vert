#version 120
// Cartoon shading, vertex half: eye-space position and normal for the fragment shader,
// as in phong.vert.

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = ftransform();
}
