// Buffer A of the tiles example: each tile's colour, lit for a moment in turn; what the buffer
// held fades, so a lit tile dims slowly. It reads itself as iChannel0, the frame before.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    vec2 cell = floor(uv * vec2(tilesAcross, tilesAcross * iResolution.y / iResolution.x));
    float lit = step(0.97, fract(sin(dot(cell, vec2(3.1, 7.7)) + floor(iTime * 4.0)) * 91.3));
    vec3 before = texture(iChannel0, uv).rgb * 0.96;
    fragColor = vec4(max(before, tileColour(cell) * lit), 1.0);
}
