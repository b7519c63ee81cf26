// The Mandelbrot set: z = z * z + c from z = 0, at most MaxIterations times. Points that stay
// within |z| <= 2 are in the set (InsideColour); the others are coloured by how soon they
// escape, the palette turning with Seconds (give it @seconds to see it move).
#version 120

uniform int MaxIterations;
uniform vec3 InsideColour;
uniform float Seconds;

varying vec2 point;
varying float lighting;

const int iterationLimit = 500;

void main() {
    vec2 z = vec2(0.0);
    int escaped = -1;
    for (int i = 0; i < iterationLimit; ++i) {
        if (i >= MaxIterations) {
            break;
        }
        z = vec2(z.x * z.x - z.y * z.y, 2.0 * z.x * z.y) + point;
        if (dot(z, z) > 4.0) {
            escaped = i;
            break;
        }
    }
    vec3 colour = InsideColour;
    if (escaped >= 0) {
        // A smooth count: the fraction of a step by which |z| passed 2.
        float smoothCount = float(escaped) + 1.0 - log2(log2(dot(z, z)) * 0.5);
        float phase = smoothCount * 0.06 + Seconds * 0.5;
        colour = 0.5 + 0.5 * cos(6.2832 * (phase + vec3(0.0, 0.33, 0.67)));
    }
    gl_FragColor = vec4(colour * lighting, 1.0);
}
