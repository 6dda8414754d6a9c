in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
// Texts: the texture holds glyph coverage in red and outline coverage in green;
// glyphs take the vertex colour and lie over the outline in uOutline.
uniform float uTextMode;
uniform vec4 uOutline;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 t = texture(uTexture, vUv);
    if (uTextMode > 0.5) {
        float glyph = vColor.a * t.r;
        float rim = uOutline.a * vColor.a * t.g * (1.0 - glyph);
        float a = glyph + rim;
        vec3 rgb = a > 0.0 ? (vColor.rgb * glyph + uOutline.rgb * rim) / a : vColor.rgb;
        fragColor = vec4(rgb, a);
    } else {
        fragColor = t * vColor;
    }
}
