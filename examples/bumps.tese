#version 400 compatibility
// A shape's surface raised in bumps, evaluation part: every vertex the split made is placed on
// the triangle, then moved along the normal by a pattern of bumps that turns with the clock.

layout(triangles, equal_spacing, ccw) in;

in Surface {
    vec3 normal;
} surface[];
out vec3 eyePosition;

uniform float time;

void main() {
    vec3 p = gl_TessCoord.x * gl_in[0].gl_Position.xyz + gl_TessCoord.y * gl_in[1].gl_Position.xyz +
             gl_TessCoord.z * gl_in[2].gl_Position.xyz;
    vec3 n = normalize(gl_TessCoord.x * surface[0].normal + gl_TessCoord.y * surface[1].normal +
                       gl_TessCoord.z * surface[2].normal);
    float turn = time * 0.02;
    float bump = sin(9.0 * p.x + turn) * sin(9.0 * p.y) * sin(9.0 * p.z - turn);
    vec4 moved = vec4(p + n * 0.12 * bump, 1.0);
    eyePosition = vec3(gl_ModelViewMatrix * moved);
    gl_Position = gl_ModelViewProjectionMatrix * moved;
}
