// The live-coding forms of the sound: rings whose radius follows the smoothed spectrum, turned
// by the spectrum's running integral (faster while the bass is loud), brightened by @volume.
// Run it with
//     shader-viewer --audio examples/beat.wav --uniform 'spectrum=@audio smoothed' \
//         --uniform 'motion=@audio integrated' --uniform loudness=@volume examples/sound-forms.frag
uniform sampler1D spectrum;
uniform sampler1D motion;
uniform float loudness;

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 p = (2.0 * fragCoord - iResolution.xy) / iResolution.y;
    float angle = atan(p.y, p.x);
    // The bass's integral turns the picture; each spoke reads its own band.
    float turn = texture(motion, 0.01).r;
    float spoke = fract((angle + turn) / 6.2831853 * 24.0);
    float band = (angle + 3.1415927) / 6.2831853 * 0.5;
    float level = texture(spectrum, band).r;
    float radius = length(p);
    float ring = smoothstep(0.02, 0.0, abs(radius - 0.3 - 0.6 * level)) * step(0.2, spoke);
    vec3 colour = mix(vec3(0.1, 0.4, 1.0), vec3(1.0, 0.4, 0.2), level) * ring;
    colour += vec3(0.05, 0.05, 0.08) * (1.0 + 8.0 * loudness) * (1.0 - radius);
    fragColor = vec4(colour, 1.0);
}
