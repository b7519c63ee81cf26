#version 120
// A brick wall on the teapot from an image, vertex half. Run it with the image:
//   shader-viewer --texture bricks=examples/brick.png examples/brick.vert examples/brick.frag
//
// The GLUT teapot carries texture coordinates, gl_MultiTexCoord0, from 0 to 1 across each of
// its patches; t grows upward, so an image's top row (at t = 1) is at the top of each patch.
// Beyond 0..1 the image repeats: scale texCoord for smaller bricks.

varying vec2 texCoord;
varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    texCoord = gl_MultiTexCoord0.st;
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
