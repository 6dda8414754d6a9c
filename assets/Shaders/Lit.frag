// See Lit.vert: the light is already in vColor.
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
flat in vec3 vEmission;
uniform sampler2D uTexture;
#endif

layout(location = 0) out vec4 fragColor;

void main() {
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(t.rgb * vColor.rgb + vEmission, t.a * vColor.a);
#else
    fragColor = vColor;
#endif
}
