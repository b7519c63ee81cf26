// The common file of the tiles example, put into both of its passes by --common: the grid's
// size and each tile's colour, which the buffer and the picture must agree on.
//   shader-viewer --common examples/tiles-common.glsl --buffer A=examples/tiles-buffer.frag \
//       --uniform 'iChannel0=@buffer A' examples/tiles.frag
const float tilesAcross = 12.0;

// A tile's colour from its cell: a hash picks a hue, the cell's row its brightness.
vec3 tileColour(vec2 cell) {
    float hue = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
    return (0.55 + 0.45 * cos(6.2831853 * (hue + vec3(0.0, 0.33, 0.67)))) *
           (0.6 + 0.4 * cell.y / tilesAcross);
}
