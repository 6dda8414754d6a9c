// Skinned figures: one instance per figure. Its bone palette (per bone the
// three rows of a 3x4 matrix and the unit way to the light in the bone's space)
// sits in uBones, uStride texels a figure from texel uFirst on, 1024 texels a row; its colour and emission (w: unlit) come as
// instance attributes. A vertex names its bone and its colour slot: 0 takes
// the figure's colour, k the k-th part material of the batch. Lit per vertex as Lit.vert is; with FLAT each
// triangle takes its last vertex's colour (see SkinnedMesh::flat).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aBoneSlot;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;

uniform mat4 uViewProj;
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uAmbient;
uniform highp sampler2D uBones;
uniform int uFirst;
uniform int uStride;
uniform vec4 uSlotColor[32];
uniform vec4 uSlotEmission[32];

#ifdef FLAT
flat out vec4 vColor;  // lit colour plus emission, and alpha
#else
out vec4 vColor;
#endif

vec4 Texel(int i) { return texelFetch(uBones, ivec2(i & 1023, i >> 10), 0); }

void main() {
    int base = uFirst + gl_InstanceID * uStride;
    int b = base + int(aBoneSlot.x + 0.5) * 4;
    vec4 r0 = Texel(b), r1 = Texel(b + 1), r2 = Texel(b + 2), toLight = Texel(b + 3);
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    int slot = int(aBoneSlot.y + 0.5);
    vec4 color, emission;
    if (slot == 0) {
        color = iColor;
        emission = iEmission;
    } else {
        color = uSlotColor[slot - 1];
        emission = uSlotEmission[slot - 1];
    }
    vec4 tint = aColor * color;
    // The normal is unit length in the bone's space and the bone keeps angles,
    // so the bone-space dot product is the world one.
    vec3 lit = uAmbient + uLightColor * max(dot(aNormal, toLight.xyz), 0.0);
    vec3 light = emission.w < 0.5 ? lit : vec3(1.0);
    vColor = vec4(tint.rgb * light + emission.rgb, tint.a);
    gl_Position = uViewProj * vec4(world, 1.0);
}
