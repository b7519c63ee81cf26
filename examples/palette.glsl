// A cosine palette shared by the fragment-only examples (#include "palette.glsl"): t from 0
// to 1 goes round a band of warm and cool colours.
vec3 palette(float t) {
    return 0.5 + 0.5 * cos(6.2831853 * (t + vec3(0.0, 0.33, 0.67)));
}
