#version 150 compatibility
// The model's wireframe with its normals as hairs, fragment part: each line in the colour the
// geometry stage gave it.

in vec3 colour;

void main() { gl_FragColor = vec4(colour, 1.0); }
