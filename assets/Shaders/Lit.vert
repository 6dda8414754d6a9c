// Instanced meshes: one instance per renderer part, its model matrix, tint,
// texture tiling/offset and emission streamed per instance. The version line
// (desktop GL 3.3 core or GLES 3.0) is prepended by the renderer.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iUvTransform;
layout(location = 10) in vec4 iEmission;

uniform mat4 uViewProj;

out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;

void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    // Normals by the inverse transpose of a rotation-and-scale matrix: dividing by
    // the squared axis scales first is exact for any non-uniform scale.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-12)));
    vUv = aUv * iUvTransform.xy + iUvTransform.zw;
    vColor = aColor * iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * (m * vec4(aPosition, 1.0));
}
