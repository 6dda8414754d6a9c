// Pre-built triangles with colour per vertex: lines, text labels and the UI.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform mat4 uViewProj;
uniform vec4 uUvTransform;  // tiling.xy, offset.zw

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
