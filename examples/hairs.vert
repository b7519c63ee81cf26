#version 150 compatibility
// The model's wireframe with its normals as hairs, vertex part: the vertex and its normal
// handed on in eye space; the geometry stage (hairs.geom) makes the lines.
//
//   shader-viewer --stage examples/hairs.geom --mesh examples/vase.obj \
//       examples/hairs.vert examples/hairs.frag

out vec4 eyeVertex;
out vec3 eyeNormal;

void main() {
    eyeVertex = gl_ModelViewMatrix * gl_Vertex;
    eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
