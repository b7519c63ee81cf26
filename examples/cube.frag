#version 330 core
// Ambient, diffuse and specular light from one point light, all in world space: lightPos is
// where the light is, viewPos where the eye is. A thin grid from the texture coordinates
// marks each face's edges.
in vec3 FragPos;
in vec3 Normal;
in vec2 TexCoord;

out vec4 FragColor;

uniform vec3 lightPos;
uniform vec3 viewPos;
uniform vec3 lightColor;
uniform vec3 objectColor;

void main() {
    float ambientStrength = 0.15;
    vec3 ambient = ambientStrength * lightColor;

    vec3 norm = normalize(Normal);
    vec3 lightDir = normalize(lightPos - FragPos);
    float diff = max(dot(norm, lightDir), 0.0);
    vec3 diffuse = diff * lightColor;

    float specularStrength = 0.5;
    vec3 viewDir = normalize(viewPos - FragPos);
    vec3 reflectDir = reflect(-lightDir, norm);
    float spec = pow(max(dot(viewDir, reflectDir), 0.0), 32.0);
    vec3 specular = specularStrength * spec * lightColor;

    vec2 edge = min(TexCoord, 1.0 - TexCoord);
    float grid = smoothstep(0.0, 0.03, min(edge.x, edge.y));

    vec3 result = (ambient + diffuse + specular) * objectColor * mix(0.35, 1.0, grid);
    FragColor = vec4(result, 1.0);
}
