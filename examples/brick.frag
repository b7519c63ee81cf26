#version 120
// A brick wall on the teapot from an image, fragment half: the image's colour lit by the
// orbiting light, with a faint highlight.
//
// What the viewer provides:
//   bricks               the image given with --texture bricks=FILE, on texture unit 0,
//                        mipmapped, repeating beyond 0..1. Without it, it reads black.
//   gl_LightSource[0]    the white light circling the teapot, in eye space

uniform sampler2D bricks;

varying vec2 texCoord;
varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    vec3 n = normalize(eyeNormal);
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - eyePosition);
    vec3 toEye = normalize(-eyePosition);
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    vec3 albedo = texture2D(bricks, texCoord).rgb;
    float diffuse = max(dot(n, toLight), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 30.0) : 0.0;
    gl_FragColor = vec4(albedo * (0.25 + 0.75 * diffuse) + vec3(0.15 * specular), 1.0);
}
