#version 120
// A mirror-finished teapot reflecting a sky, fragment half: the sky in the reflected
// direction, a little darker where the surface faces the eye (as polished metal is).
//
// What the viewer provides:
//   sky    the six images given with --cubemap sky=PATTERN, on texture unit 0. The sky set
//          in examples/sky is made by scripts/sky-cubemap.py: a sun, a blue sky, a
//          checkered ground.

uniform samplerCube sky;

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    vec3 n = normalize(eyeNormal);
    vec3 toEye = normalize(-eyePosition);
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    vec3 reflected = reflect(-toEye, n);
    float facing = max(dot(n, toEye), 0.0);
    vec3 colour = textureCube(sky, reflected).rgb * mix(1.0, 0.75, facing);
    gl_FragColor = vec4(colour, 1.0);
}
