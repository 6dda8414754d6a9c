#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"

namespace ink {

void GatherContext::AddShadow(const Bounds& caster) {
    if (!shadows || !blob) return;
    Vec3 c = caster.center;
    float above = caster.min().y - shadowHeight;
    if (above < -0.5f) return;  // below the ground: nothing to shade
    // Follow the light down to the ground, but only partly: a blob far from its
    // caster reads as a different object.
    Vec3 d = lightDirection;
    Vec3 ground(c.x, shadowHeight, c.z);
    if (d.y < -0.2f) {
        float t = (c.y - shadowHeight) / -d.y;
        ground += Vec3(d.x, 0, d.z) * (t * 0.35f);
    }
    float size = std::max(caster.extents.x, caster.extents.z) * 2.4f;
    // Fades as the caster rises (a soldier thrown in the air).
    float fade = 1.0f / (1.0f + std::max(above, 0.0f) * 0.6f);
    Mat4 m(1.0f);
    m[0][0] = size;
    m[2][2] = size;
    m[3] = Vec4(ground + Vec3(0, 0.02f, 0), 1.0f);
    static const MaterialInfo kShadow = [] {
        MaterialInfo i;
        i.blend = BlendMode::Alpha;
        i.unlit = true;
        return i;
    }();
    queue->Add(blob, kShadow, {m, Color(0, 0, 0, shadowStrength * fade), Vec4(1, 1, 0, 0), Color::Clear()}, 1, false);
}

void Renderer::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "castShadows", castShadows);
    std::string path;
    fields::Read(j, "material", path);
    if (!path.empty()) {
        auto m = Resources::Load<Material>(path);
        if (!m) throw FieldError("field \"material\": no material at \"" + path + "\"");
        sharedMaterial = std::move(m);
    }
}

void Renderer::OnEnable() {
    if (Engine* e = Engine::CurrentOrNull()) e->System<RenderSystem>().Add(*this);
}

void Renderer::OnDisable() {
    if (system_) system_->Remove(*this);
}

}  // namespace ink
