#version 400 compatibility
// A shape's surface raised in bumps, control part: each of the shape's triangles (a patch of
// three vertices) split 12 times along every edge and inside.

layout(vertices = 3) out;

in Surface {
    vec3 normal;
} surfaceIn[];
out Surface {
    vec3 normal;
} surfaceOut[];

void main() {
    gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;
    surfaceOut[gl_InvocationID].normal = surfaceIn[gl_InvocationID].normal;
    if (gl_InvocationID == 0) {
        gl_TessLevelOuter[0] = 12.0;
        gl_TessLevelOuter[1] = 12.0;
        gl_TessLevelOuter[2] = 12.0;
        gl_TessLevelInner[0] = 12.0;
    }
}
