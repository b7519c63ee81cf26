#version 120
// Colours that cycle with "time": the hue turns once every 360 frames, and the crests of
// the wave from wobble.vert glow brighter.

uniform float time;

varying vec3 eyeNormal;
varying float wave;

void main() {
    float phase = radians(time);
    vec3 hue = 0.5 + 0.5 * cos(phase + vec3(0.0, 2.094, 4.189));
    // Light from the viewer's direction is enough for shape here.
    float facing = abs(normalize(eyeNormal).z);
    gl_FragColor = vec4(hue * (0.35 + 0.65 * facing) * (0.8 + 0.2 * wave), 1.0);
}
