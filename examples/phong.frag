#version 120
// Per-pixel (Phong) lighting, fragment half: the red teapot with a white highlight that
// follows the orbiting light.
//
// What the viewer provides:
//   gl_LightSource[0]    a white positional light circling the teapot (radius 5, z = 2).
//                        Its position is already in eye space: GL transformed it by the
//                        camera when the viewer set it.
//   gl_FrontMaterial     red: ambient 0.2, diffuse 0.8 (both with alpha 0), white
//                        specular, shininess 50 (the same for the back faces)
//   gl_FrontLightProduct light times material, ready to use

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main() {
    vec3 n = normalize(eyeNormal);
    vec3 toLight = normalize(gl_LightSource[0].position.xyz - eyePosition);
    vec3 toEye = normalize(-eyePosition);
    // Where we see the inside of the surface (the teapot is open at the bottom), light
    // the side that faces us.
    if (dot(n, toEye) < 0.0) {
        n = -n;
    }
    vec3 halfway = normalize(toLight + toEye);

    float diffuse = max(dot(n, toLight), 0.0);
    float specular = 0.0;
    if (diffuse > 0.0) {
        specular = pow(max(dot(n, halfway), 0.0), gl_FrontMaterial.shininess);
    }

    vec3 colour = gl_FrontLightModelProduct.sceneColor.rgb +
                  gl_FrontLightProduct[0].ambient.rgb +
                  gl_FrontLightProduct[0].diffuse.rgb * diffuse +
                  gl_FrontLightProduct[0].specular.rgb * specular;
    // The material's alpha is 0: write an opaque pixel.
    gl_FragColor = vec4(colour, 1.0);
}
