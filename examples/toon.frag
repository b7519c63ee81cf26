#version 120
// Cartoon shading: the diffuse light of gl_LightSource[0] cut into three flat bands of the
// material's red, a hard white highlight, and a dark outline where the surface turns away
// from the eye.

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    vec3 n = normalize(eyeNormal);
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - eyePosition);
    vec3 toEye = normalize(-eyePosition);
    // Where we see the inside of the surface (the teapot is open at the bottom), light
    // the side that faces us.
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }

    float diffuse = max(dot(n, toLight), 0.0);
    float band = diffuse > 0.7 ? 1.0 : diffuse > 0.3 ? 0.6 : 0.25;
    vec3 colour = gl_FrontMaterial.diffuse.rgb * band + gl_FrontMaterial.ambient.rgb;

    float highlight = dot(reflect(-toLight, n), toEye);
    if (highlight > 0.97) {
        colour = gl_FrontMaterial.specular.rgb;
    }
    if (dot(n, toEye) < 0.25) {
        colour = vec3(0.05, 0.0, 0.0);
    }
    gl_FragColor = vec4(colour, 1.0);
}
