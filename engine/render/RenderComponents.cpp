/*
 * Ties each render component class to the type name templates use for it, with one registry call
 * per class; Register takes the class itself as a template argument, which is why every component
 * header is included.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/ComponentRegistry.h"

namespace ink {

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<Light>("Light");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    // The string matches what ParticleEffect::typeName() returns.
    ComponentRegistry::Register<ParticleEffect>("ParticleEffect");
    ComponentRegistry::Register<TextMesh>("TextMesh");
}

}  // namespace ink
