// One directional light plus ambient; unlit batches (shadows, particles) skip it.
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;

uniform sampler2D uTexture;
uniform vec3 uLightDir;    // the way the light travels, unit length
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform float uUnlit;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
    vec3 rgb = base.rgb;
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    fragColor = vec4(rgb + vEmission, base.a);
}
