/*
 * Makes a camera trail another object in the physics step. Enabling a component adds it to a
 * shared engine system and disabling removes it; the system then steps each listed component.
 * Awake must have taken the offset before the first step, since each step aims at the followed
 * object's position plus that offset.
 */
#include "src/game/level/CameraMovement.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Fields.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/World.h"

namespace {

// Runs the enabled CameraMovement components in every physics step.
class CameraMovementSystem : public ink::EngineSystem {
public:
    // Adding twice keeps one entry; a second would make the camera close the gap twice per step.
    void Add(CameraMovement* c) {
        if (std::find(items_.begin(), items_.end(), c) == items_.end()) items_.push_back(c);
    }
    void Remove(CameraMovement* c) { items_.erase(std::remove(items_.begin(), items_.end(), c), items_.end()); }
    void OnFixedStep(float dt) override {
        const std::vector<CameraMovement*> items = items_;  // a step may disable one
        for (CameraMovement* c : items) c->FixedStep(dt);
    }

private:
    std::vector<CameraMovement*> items_;
};

// Depth first, parent before children, so the first active match in child order is returned.
ink::GameObject* FindTagged(ink::Transform& t, std::string_view tag) {
    if (t.gameObject().activeInHierarchy() && t.gameObject().CompareTag(tag)) return &t.gameObject();
    for (int i = 0; i < t.childCount(); ++i)
        if (ink::GameObject* found = FindTagged(*t.GetChild(i), tag)) return found;
    return nullptr;
}

ink::GameObject* FindPlayer() {
    for (ink::Transform* root : ink::World::Current().roots())
        if (ink::GameObject* found = FindTagged(*root, "Player")) return found;
    return nullptr;
}

}  // namespace

void CameraMovement::Deserialize(const nlohmann::json& fields) { ink::fields::Read(fields, "smooth", smooth); }

void CameraMovement::Awake() {
    if (!player) player = FindPlayer();
    // With the camera at (0, 10, -8) and the player at (0, 0, 2) the offset is (0, 10, -10).
    if (ink::GameObject* p = player.get())
        relCameraPos = transform().position() - p->transform().position();
    else
        ink::Log::Warning("CameraMovement on \"" + gameObject().name() + "\": no object tagged \"Player\" to follow");
}

void CameraMovement::OnEnable() {
    if (ink::Engine* engine = ink::Engine::CurrentOrNull()) engine->System<CameraMovementSystem>().Add(this);
}

void CameraMovement::OnDisable() {
    if (ink::Engine* engine = ink::Engine::CurrentOrNull())
        if (auto* system = engine->FindSystem<CameraMovementSystem>()) system->Remove(this);
}

void CameraMovement::FixedStep(float dt) {
    ink::GameObject* p = player.get();
    if (!p) return;
    // At 1.5 per second and a 0.02 s step t is 0.03, so a gap of 10 shrinks by 0.3; the clamp
    // stops a long step from overshooting.
    const float t = std::clamp(smooth * dt, 0.0f, 1.0f);
    const ink::Vec3 own = transform().position();
    transform().SetPosition(own + ((p->transform().position() + relCameraPos) - own) * t);
}

void RegisterLevelComponents() { ink::ComponentRegistry::Register<CameraMovement>("CameraMovement"); }
