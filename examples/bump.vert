#version 120
// Bumps on any model, vertex half: the pair declares its own attributes, as engines and
// tutorials write them, and the viewer feeds them with --attribute:
//   shader-viewer --mesh sphere --attribute position=@position --attribute normal=@normal \
//       --attribute uv=@texcoord --attribute tangent=@tangent examples/bump.vert examples/bump.frag
attribute vec3 position;
attribute vec3 normal;
attribute vec2 uv;
attribute vec3 tangent;
varying vec3 n, t;
varying vec2 st;
varying vec3 eyePosition;
void main() {
    n = gl_NormalMatrix * normal;
    t = gl_NormalMatrix * tangent;
    st = uv;
    eyePosition = vec3(gl_ModelViewMatrix * vec4(position, 1.0));
    gl_Position = gl_ModelViewProjectionMatrix * vec4(position, 1.0);
}
