/*
 * Loads a light's settings and registers it with the current engine's RenderSystem while it is
 * enabled.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/resources/Fields.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace ink {

void Light::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "color", color);
    fields::Read(j, "intensity", intensity);
    fields::Read(j, "ambient", ambient);
    fields::Read(j, "shadows", shadows);
    fields::Read(j, "shadowStrength", shadowStrength);
    fields::Read(j, "shadowHeight", shadowHeight);
}

void Light::OnEnable() {
    // Without a current engine the light stays unregistered.
    if (Engine* e = Engine::CurrentOrNull()) e->System<RenderSystem>().Add(*this);
}
void Light::OnDisable() {
    // Null if the light was never registered, so disabling it then does nothing.
    if (system_) system_->Remove(*this);
}

Vec3 Light::direction() const { return glm::normalize(transform().forward()); }

}  // namespace ink
