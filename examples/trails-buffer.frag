// Buffer A of the trails example: three sparks circle the middle, and each frame what the
// buffer held fades a little, so the sparks leave trails. Given its own picture as iChannel0,
// this pass reads the frame before.
//   shader-viewer --buffer A=examples/trails-buffer.frag --uniform 'iChannel0=@buffer A' \
//       examples/trails.frag
#include "palette.glsl"

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    vec3 before = texture(iChannel0, uv).rgb;
    vec3 colour = before * 0.97;
    for (int i = 0; i < 3; ++i) {
        float phase = iTime * (0.7 + 0.2 * float(i)) + 2.0944 * float(i);
        vec2 spark = 0.5 + vec2(0.35 * cos(phase), 0.3 * sin(phase * 1.3));
        vec2 d = (uv - spark) * iResolution.xy / iResolution.y;
        colour += palette(float(i) / 3.0 + iTime * 0.05) * exp(-dot(d, d) * 2500.0);
    }
    fragColor = vec4(colour, 1.0);
}
