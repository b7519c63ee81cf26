#version 120
// Marble on the teapot from a noise volume, vertex half. Run it with its uniforms file:
//   shader-viewer --uniforms examples/marble.uniforms examples/marble.vert examples/marble.frag
//
// The stone is solid: each point of the surface takes the noise at its own place in the
// object (gl_Vertex, before the spin), so the veins run through the teapot, not along it.

uniform float Scale;

varying vec3 objectPosition;
varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    objectPosition = gl_Vertex.xyz * Scale;
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
