#version 330 core
// A lit cube written the way modern tutorials write it: the vertex data at locations of the
// shader's own choosing, the model, view and projection matrices apart, and the lighting done
// in world space. The viewer feeds it with --attribute and the world-space sources; see
// cube.uniforms and the README.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec3 FragPos;
out vec3 Normal;
out vec2 TexCoord;

void main() {
    FragPos = vec3(model * vec4(aPos, 1.0));
    // The model matrix may scale: normals go through its inverse transpose.
    Normal = mat3(transpose(inverse(model))) * aNormal;
    TexCoord = aTexCoord;
    gl_Position = projection * view * vec4(FragPos, 1.0);
}
