// The picture of the tiles example: buffer A's tiles over their own colour, dimmed, with the
// grout between them; the grid comes from the common file, so both passes see the same one.
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    vec2 grid = uv * vec2(tilesAcross, tilesAcross * iResolution.y / iResolution.x);
    vec2 edge = min(fract(grid), 1.0 - fract(grid));
    float grout = smoothstep(0.03, 0.08, min(edge.x, edge.y));
    vec3 colour = 0.25 * tileColour(floor(grid)) + texture(iChannel0, uv).rgb;
    fragColor = vec4(colour * grout, 1.0);
}
