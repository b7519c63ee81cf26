#version 120
// Bumps on any model, fragment half: ridges across the texture's s direction, made by
// tilting the normal along the tangent, lit by the orbiting light with the red material.
varying vec3 n, t;
varying vec2 st;
varying vec3 eyePosition;
void main() {
    vec3 normal = normalize(n);
    // The tangent made square to the normal: a model's tangents are not always.
    vec3 along = normalize(t - dot(t, normal) * normal);
    float slope = cos(st.s * 6.2831853 * 12.0);
    normal = normalize(normal + 0.6 * slope * along);
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - eyePosition);
    vec3 toEye = normalize(-eyePosition);
    if (dot(normal, toEye) < 0.0) {
        normal = -normal;
    }
    float diffuse = max(dot(normal, toLight), 0.0);
    float specular = 0.0;
    if (diffuse > 0.0) {
        specular = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), 40.0);
    }
    vec3 colour = gl_FrontLightProduct[0].ambient.rgb + gl_FrontLightProduct[0].diffuse.rgb * diffuse +
                  gl_FrontLightProduct[0].specular.rgb * specular;
    gl_FragColor = vec4(colour, 1.0);
}
