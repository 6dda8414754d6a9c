// Instanced meshes: one instance per renderer part, its model matrix, tint,
// texture tiling/offset and emission streamed per instance. The version line
// (desktop GL 3.3 core or GLES 3.0) is prepended by the renderer, and TEXTURED
// is defined for batches that sample a texture.
//
// One directional light plus ambient, evaluated per vertex: the content is made
// of small flat-shaded pieces where per-pixel lighting looks the same, and each
// pixel then costs one interpolated colour (plus one texture read when textured).
// Unlit batches (shadows, particles) skip the light.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 10) in vec4 iEmission;

uniform mat4 uViewProj;
uniform vec3 uLightDir;    // the way the light travels, unit length
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform float uUnlit;

out vec4 vColor;  // lit tint, and alpha
#ifdef TEXTURED
layout(location = 2) in vec2 aUv;
layout(location = 9) in vec4 iUvTransform;
out vec2 vUv;
flat out vec3 vEmission;  // added after the texture; the same over an instance
#endif

void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 base = aColor * iColor;
    vec3 light = vec3(1.0);
    if (uUnlit < 0.5) {
        // Normals by the inverse transpose of a rotation-and-scale matrix: dividing
        // by the squared axis scales first is exact for any non-uniform scale.
        vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
        vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-12))));
        light = uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
    }
#ifdef TEXTURED
    vColor = vec4(base.rgb * light, base.a);
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vEmission = iEmission.rgb;
#else
    vColor = vec4(base.rgb * light + iEmission.rgb, base.a);
#endif
    gl_Position = uViewProj * (m * vec4(aPosition, 1.0));
}
