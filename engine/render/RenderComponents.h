#pragma once
// Registers the render component types for templates: "Camera", "Light",
// "MeshRenderer", "SkinnedMeshRenderer", "LineRenderer", "ParticleEffect" and
// "TextMesh" (each header lists its template fields). Call once at start-up.
namespace ink {
void RegisterRenderComponents();
}
