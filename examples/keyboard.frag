// The keyboard as the shader reads it: a column for each letter A to Z, and in each the three
// rows of @keyboard from the bottom: held (green), pressed this frame (a white flash), and
// toggled at each press (orange). Run it with
//     shader-viewer --uniform iChannel1=@keyboard examples/keyboard.frag
void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    int letter = int(uv.x * 26.0);
    int row = int(uv.y * 3.0);
    float on = texelFetch(iChannel1, ivec2(65 + letter, row), 0).r;
    vec3 colours[3] = vec3[3](vec3(0.2, 0.9, 0.3), vec3(1.0), vec3(1.0, 0.55, 0.1));
    // A dim grid, so that the columns show before any key is pressed.
    vec2 cell = fract(vec2(uv.x * 26.0, uv.y * 3.0));
    float edge = step(cell.x, 0.04) + step(cell.y, 0.02);
    vec3 idle = vec3(0.08, 0.09, 0.12) + 0.1 * min(edge, 1.0);
    fragColor = vec4(mix(idle, colours[row], on), 1.0);
}
