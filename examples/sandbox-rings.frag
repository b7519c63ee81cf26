// Rings written as GLSL Sandbox's gallery writes effects: a precision statement without
// #ifdef GL_ES and no #version, and the surface's position, which the viewer feeds.
//   shader-viewer examples/sandbox-rings.frag
precision mediump float;

uniform float time;
uniform vec2 surfaceSize;
varying vec2 surfacePosition;

void main() {
    // surfacePosition runs from -surfaceSize / 2 to surfaceSize / 2: height 1, round rings.
    highp float r = length(surfacePosition);
    float rings = 0.5 + 0.5 * cos(40.0 * r - 4.0 * time);
    vec3 colour = mix(vec3(0.1, 0.2, 0.5), vec3(1.0, 0.8, 0.4), rings);
    gl_FragColor = vec4(colour * smoothstep(surfaceSize.y, 0.0, r), 1.0);
}
