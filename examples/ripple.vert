// A full-window effect's vertex shader, for --mesh quad: the quad's corners are already in
// clip space, so the vertex goes through as it is, and its texture coordinate (0,0 at the
// bottom left, 1,1 at the top right) goes on to the fragments.
varying vec2 uv;

void main() {
    uv = gl_MultiTexCoord0.st;
    gl_Position = gl_Vertex;
}
