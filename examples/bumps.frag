#version 400 compatibility
// A shape's surface raised in bumps, fragment part: lit by light 0, the normal taken from how
// the surface's eye position changes across the pixel, so that each bump is shaded as moved.

in vec3 eyePosition;

void main() {
    vec3 n = normalize(cross(dFdx(eyePosition), dFdy(eyePosition)));
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - eyePosition);
    vec3 toEye = normalize(-eyePosition);
    float diffuse = max(dot(n, toLight), 0.0);
    float specular = pow(max(dot(reflect(-toLight, n), toEye), 0.0), 40.0);
    vec3 colour = vec3(0.25, 0.5, 0.9) * (0.2 + 0.8 * diffuse) + vec3(specular);
    gl_FragColor = vec4(colour, 1.0);
}
