// Rings spreading from two points that wander, where they cross the colours shift: an
// image effect that knows nothing of a model. time counts frames.
uniform float time;
varying vec2 uv;

void main() {
    float t = time / 60.0;
    vec2 a = vec2(0.5 + 0.25 * sin(t * 0.7), 0.5 + 0.25 * cos(t * 0.9));
    vec2 b = vec2(0.5 + 0.25 * cos(t * 0.5), 0.5 + 0.25 * sin(t * 1.1));
    float wave = sin(40.0 * distance(uv, a) - 4.0 * t) + sin(40.0 * distance(uv, b) - 4.0 * t);
    vec3 colour = 0.5 + 0.5 * cos(vec3(0.0, 2.0, 4.0) + wave + t);
    gl_FragColor = vec4(colour * (0.75 + 0.25 * wave / 2.0), 1.0);
}
