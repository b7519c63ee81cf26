// A fragment shader as game engines write them: it reads the engine's texture coordinates and
// vertex colour, which the viewer's own vertex shader feeds (0 to 1 over the picture, white).
//   shader-viewer --texture texture0=examples/brick.png examples/engine-tint.frag
#version 330

in vec2 fragTexCoord;
in vec4 fragColor;

uniform sampler2D texture0;
uniform float time;

out vec4 finalColor;

void main() {
    vec4 texel = texture(texture0, fragTexCoord * 2.0);
    float warm = 0.5 + 0.5 * sin(time + fragTexCoord.x * 3.0);
    finalColor = texel * fragColor * vec4(1.0, 0.8 + 0.2 * warm, 0.7 + 0.3 * (1.0 - warm), 1.0);
}
