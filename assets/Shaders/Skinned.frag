// See Skinned.vert: the light is already in vColor.
in vec4 vColor;

layout(location = 0) out vec4 fragColor;

void main() { fragColor = vColor; }
