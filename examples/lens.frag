// A lens drifting over an image, in the mainImage form: iResolution, iTime, iMouse and
// iChannel0 are declared and fed by the viewer. Drag with the left button to hold the lens.
//   shader-viewer --texture iChannel0=examples/brick.png examples/lens.frag
#include "palette.glsl"

void mainImage(out vec4 fragColor, in vec2 fragCoord) {
    vec2 uv = fragCoord / iResolution.xy;
    // The lens follows a slow loop, or the pointer while the button is held.
    vec2 centre = vec2(0.5 + 0.3 * cos(iTime * 0.6), 0.5 + 0.25 * sin(iTime * 0.9));
    if (iMouse.z > 0.0) {
        centre = iMouse.xy / iResolution.xy;
    }
    vec2 offset = uv - centre;
    offset.x *= iResolution.x / iResolution.y;
    float radius = 0.22;
    float d = length(offset) / radius;
    // Inside the lens the image is magnified, most at its middle; a tinted rim around it.
    vec2 look = d < 1.0 ? centre + (uv - centre) * (0.45 + 0.55 * d * d) : uv;
    vec3 colour = texture(iChannel0, look * 2.0).rgb;
    float rim = smoothstep(0.9, 1.0, d) * (1.0 - smoothstep(1.0, 1.1, d));
    colour = mix(colour, palette(iTime * 0.1 + d), rim * 0.8);
    fragColor = vec4(colour, 1.0);
}
