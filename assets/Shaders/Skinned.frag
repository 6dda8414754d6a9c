// See Skinned.vert: the light is already in vColor.
#ifdef FLAT
flat in vec4 vColor;
#else
in vec4 vColor;
#endif

layout(location = 0) out vec4 fragColor;

void main() { fragColor = vColor; }
