#version 120
// A teapot that breathes: every vertex moves along its normal by a wave that travels up
// the teapot as "time" grows.
//
// "time" is the one value the viewer feeds the program itself: 0 on the first frame, one
// more on every frame after (it also turns the teapot, in degrees).

uniform float time;

varying vec3 eyeNormal;
varying float wave;

void main() {
    wave = sin(gl_Vertex.y * 12.0 - time * 0.1);
    vec4 moved = gl_Vertex + vec4(gl_Normal * 0.04 * wave, 0.0);
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ModelViewProjectionMatrix * moved;
}
