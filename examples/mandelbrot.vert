// The Mandelbrot set drawn on the teapot: each vertex takes the point of the complex plane
// under it (its x and y in the teapot's own space, scaled by Zoom about Centre), and the
// fragment shader iterates there. Centre and Zoom are uniforms of the pair's own:
//   shader-viewer --uniform Centre=-0.5,0 --uniform Zoom=1.4 --uniform Seconds=@seconds \
//       examples/mandelbrot.vert examples/mandelbrot.frag
#version 120

uniform vec2 Centre;
uniform float Zoom;

varying vec2 point;
varying float lighting;

void main() {
    point = Centre + gl_Vertex.xy * Zoom;
    // A diffuse term from light 0, so the teapot keeps its shape under the pattern.
    vec3 normal = normalize(gl_NormalMatrix * gl_Normal);
    vec3 position = vec3(gl_ModelViewMatrix * gl_Vertex);
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - position);
    lighting = 0.35 + 0.65 * max(dot(normal, toLight), 0.0);
    gl_Position = ftransform();
}
