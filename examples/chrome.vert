#version 120
// A mirror-finished teapot reflecting a sky, vertex half. Run it with the cube map:
//   shader-viewer --cubemap sky=examples/sky/{}.png examples/chrome.vert examples/chrome.frag
//
// The camera looks down -z with y up and is not turned, so eye space has the world's axes:
// a direction worked out in eye space can be looked up in the sky as it is.

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
