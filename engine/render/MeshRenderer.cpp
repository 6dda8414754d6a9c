/*
 * Places one shared mesh in the world at its object's transform and queues it for drawing; until a
 * mesh is set nothing is drawn and the bounds shrink to a point.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace ink {

void MeshRenderer::Deserialize(const nlohmann::json& j) {
    Renderer::Deserialize(j);
    std::string name;
    fields::Read(j, "mesh", name);
    if (!name.empty() && !SetMesh(name)) throw FieldError("field \"mesh\": cannot load mesh \"" + name + "\"");
}

bool MeshRenderer::SetMesh(std::string_view nameOrPath) {
    // Loaded into a local first, so a failed load leaves the current mesh in place.
    auto m = Meshes::Get(nameOrPath);
    if (!m) return false;
    mesh = std::move(m);
    return true;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds(transform().position(), Vec3(0));
    return mesh->bounds.Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::Gather(GatherContext& ctx) const {
    if (!mesh) return;
    Mat4 model = transform().localToWorldMatrix();
    Bounds b = mesh->bounds.Transformed(model);
    if (!ctx.Visible(b)) return;
    // Comes after the visibility test, so a culled object adds no shadow either.
    if (castShadows) ctx.AddShadow(b);
    const MaterialInfo& info = ctx.queue->Resolve(sharedMaterial.get());
    ctx.queue->Add(ctx.Detail(mesh, b), info, {model, info.color, info.uvTransform, info.emission});
}

}  // namespace ink
