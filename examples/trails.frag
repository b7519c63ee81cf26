// The picture of the trails example: buffer A (trails-buffer.frag) as this frame drew it, its
// bright parts bloomed a little and the whole kept below white.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    vec2 pixel = 1.0 / iResolution.xy;
    vec3 colour = texture(iChannel0, uv).rgb;
    vec3 glow = vec3(0.0);
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            glow += texture(iChannel0, uv + 2.0 * pixel * vec2(x, y)).rgb;
        }
    }
    colour += 0.02 * glow;
    fragColor = vec4(colour / (1.0 + colour), 1.0);
}
