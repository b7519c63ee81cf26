// The sound as the shader reads it: the spectrum as 48 bars from the bass on the left, each
// lit to its loudness, and the waveform as a line across them. Run it with
//     shader-viewer --audio examples/beat.wav --uniform iChannel0=@audio examples/sound-bars.frag
// Row 0 of @audio is the spectrum (0 to 1 over -100 to -30 dB), row 1 the waveform (0.5 is
// silence).
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    const float bars = 48.0;
    float bar = floor(uv.x * bars);
    // The lower half of the spectrum, where music is: each bar the loudest of its bins.
    float level = 0.0;
    for (int i = 0; i < 5; ++i) {
        float bin = bar * 5.0 + float(i);
        level = max(level, texelFetch(iChannel0, ivec2(int(bin), 0), 0).r);
    }
    float inBar = step(0.12, fract(uv.x * bars)) * step(uv.y, level);
    vec3 colour = mix(vec3(0.1, 0.3, 0.9), vec3(1.0, 0.3, 0.2), uv.y) * inBar;
    // The waveform: bright where the pixel is near its value at this x.
    float wave = texture(iChannel0, vec2(uv.x, 0.75)).r;
    float line = smoothstep(0.012, 0.0, abs(uv.y - wave));
    colour = mix(colour + vec3(0.04, 0.04, 0.06), vec3(1.0, 1.0, 0.8), line);
    fragColor = vec4(colour, 1.0);
}
