#version 120
// Marble on the teapot from a noise volume, fragment half: turbulence from the volume's four
// octaves bends bands of a sine into veins, coloured from a ramp and lit by the orbiting light.
//
// What the viewer provides (examples/marble.uniforms):
//   Noise    @noise3d: a 128^3 volume that tiles; r, g, b, a hold four octaves of noise,
//            each centred on half the one before (0.25, 0.125, 0.0625, 0.03125)
//   Ramp     @texture marble-ramp.ppm: a sampler1D reads the image's top row, dark vein to
//            pale stone
//   Scale    the size of the pattern on the teapot

uniform sampler3D Noise;
uniform sampler1D Ramp;

varying vec3 objectPosition;
varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    vec4 octaves = texture3D(Noise, objectPosition * 0.25);
    // Turbulence: each octave's distance from its own centre, added up.
    float turbulence = abs(octaves.r - 0.25) + abs(octaves.g - 0.125) +
                       abs(octaves.b - 0.0625) + abs(octaves.a - 0.03125);
    float bands = 0.5 + 0.5 * sin(objectPosition.x * 3.0 + turbulence * 24.0);
    vec3 stone = texture1D(Ramp, bands).rgb;

    vec3 n = normalize(eyeNormal);
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - eyePosition);
    vec3 toEye = normalize(-eyePosition);
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    float diffuse = max(dot(n, toLight), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), 40.0) : 0.0;
    gl_FragColor = vec4(stone * (0.3 + 0.7 * diffuse) + vec3(0.25 * specular), 1.0);
}
