// Rings around the middle of the window, their values annotated for the uniforms' panel
// (Tab): the panel's sliders take their ranges from these lines, and the defaults are the
// values until the panel, --uniform or a uniforms file gives others.
#version 120

uniform vec2 resolution;
uniform float time;

#pragma parameter rings "Rings" 8.0 1.0 24.0 1.0
uniform float rings;
#pragma parameter speed "Speed" 0.5 0.0 4.0 0.05
uniform float speed;
#iUniform color3 inner = color3(1.0, 0.55, 0.1)
#iUniform color3 outer = color3(0.1, 0.2, 0.6)
#iUniform float softness = 0.3 in {0.0, 1.0}

void main() {
    vec2 p = (gl_FragCoord.xy - 0.5 * resolution) / resolution.y;
    float r = length(p);
    float wave = 0.5 + 0.5 * sin(6.2831853 * (r * rings - time * speed));
    float edge = smoothstep(0.5 - 0.5 * softness, 0.5 + 0.5 * softness, wave);
    gl_FragColor = vec4(mix(outer, inner, edge) * (1.0 - 0.6 * r), 1.0);
}
