#pragma once
// Components attach behaviour and data to scene objects. Every callback has an
// empty default; a component overrides only what it uses. Callbacks run on the
// game thread at the frame points the engine's frame order gives.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Object.h"

namespace ink {

class GameObject;
class Transform;
class Collider;
struct Collision;

// The physics hooks a component type may override, as bits.
enum PhysicsHook : uint8_t {
    kHookTriggerEnter = 1,
    kHookTriggerStay = 2,
    kHookTriggerExit = 4,
    kHookCollisionEnter = 8,
};
constexpr int kPhysicsHookKinds = 4;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // A const component gives read-only access to its object and transform.
    GameObject& gameObject() { return *owner_; }
    const GameObject& gameObject() const { return *owner_; }
    Transform& transform();
    const Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    // Enabled flag: a disabled component gets no Start, Update or events.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Reads the fields a template gives this component. Unknown fields are ignored;
    // a field of the wrong type is reported with the template's name.
    virtual void Deserialize(const nlohmann::json& fields);
    // The type name templates use ("BoxCollider"); set by the registry.
    virtual std::string_view typeName() const { return "Component"; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    // The application went to the background (true: minimised, hidden, or its
    // focus lost on a phone) or came back (false). Reported once per change.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // Physics events, delivered after each fixed step.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

    // Whether this component's type overrides Update (set when it is added), so
    // the update pass visits only components that do something there.
    bool wantsUpdate() const { return wantsUpdate_; }
    // Whether it overrides OnTriggerStay: only such components are handed stays.
    bool wantsTriggerStay() const { return physicsHooks_ & kHookTriggerStay; }
    // Whether it overrides the hook: only such components are handed its events.
    bool handles(PhysicsHook hook) const { return physicsHooks_ & hook; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered and no OnDisable since
    bool wantsUpdate_ = false;
    uint8_t physicsHooks_ = 0;  // PhysicsHook bits
    bool inStartQueue_ = false;
};

// Compile-time detection of overridden hooks (the nearest declaration of the
// member decides the member-pointer's class).
template <class T>
constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
constexpr uint8_t kPhysicsHooks =
    (std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ? 0 : kHookTriggerEnter) |
    (std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)> ? 0 : kHookTriggerStay) |
    (std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)> ? 0 : kHookTriggerExit) |
    (std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)> ? 0 : kHookCollisionEnter);

}  // namespace ink
