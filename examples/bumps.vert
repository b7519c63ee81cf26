#version 400 compatibility
// A shape's surface raised in bumps by tessellation, vertex part: the vertex and its normal
// handed on as the model gives them; bumps.tesc splits each triangle, bumps.tese moves the new
// vertices.
//
//   shader-viewer --mesh sphere --stage examples/bumps.tesc --stage examples/bumps.tese \
//       examples/bumps.vert examples/bumps.frag

// A block, matched by its name Surface: the control stage, when there is one, hands it on under
// the same name, so that the evaluation stage reads it with or without one.
out Surface {
    vec3 normal;
} surface;

void main() {
    surface.normal = gl_Normal;
    gl_Position = gl_Vertex;
}
