#version 150 compatibility
// The model's wireframe with its normals as hairs, geometry part: each triangle in gl_in[] comes
// out as lines, its three edges in grey and, from each corner, its normal in yellow, 15 hundredths of
// the teapot's size long.

layout(triangles) in;
layout(line_strip, max_vertices = 10) out;

in vec4 eyeVertex[];
in vec3 eyeNormal[];
out vec3 colour;

const float hairLength = 0.15;

void main() {
    colour = vec3(0.45);
    for (int i = 0; i < 4; ++i) {
        gl_Position = gl_in[i % 3].gl_Position;
        EmitVertex();
    }
    EndPrimitive();
    for (int i = 0; i < 3; ++i) {
        colour = vec3(1.0, 0.85, 0.2);
        gl_Position = gl_in[i].gl_Position;
        EmitVertex();
        gl_Position = gl_ProjectionMatrix * (eyeVertex[i] + vec4(hairLength * eyeNormal[i], 0.0));
        EmitVertex();
        EndPrimitive();
    }
}
