// A plasma of drifting waves, in the mainImage form: iResolution and iTime are declared and
// fed by the viewer, so the file is run alone:
//   shader-viewer examples/plasma.frag
#include "palette.glsl"

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 p = (2.0 * fragCoord - iResolution.xy) / iResolution.y;
    float t = iTime * 0.5;
    float v = sin(p.x * 3.0 + t) + sin(p.y * 4.0 - t * 1.3) + sin(length(p) * 6.0 - t * 2.0);
    fragColor = vec4(palette(0.5 + v / 6.0), 1.0);
}
