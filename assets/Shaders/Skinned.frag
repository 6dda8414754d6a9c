// The lit shading of Lit.frag, with unlit chosen per vertex (per part material).
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in float vUnlit;

uniform vec3 uLightDir;    // the way the light travels, unit length
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;

layout(location = 0) out vec4 fragColor;

void main() {
    vec3 rgb = vColor.rgb;
    if (vUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        rgb = vColor.rgb * (uAmbient + uLightColor * diffuse);
    }
    fragColor = vec4(rgb + vEmission, vColor.a);
}
