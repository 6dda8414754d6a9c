/*
 * Keeps each object's cached activeInHierarchy_ current and turns its changes into component
 * callbacks. A change of active state or parent first refreshes the flag down the subtree;
 * PropagateActivation then walks that subtree to run Awake, OnEnable or OnDisable. Flags on each
 * component stop a callback from being repeated for the same state. While the world's
 * awakeSuspended() holds, neither attaching nor propagating runs callbacks.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace ink {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::Current().CreateObject(std::move(name)); }

GameObject* GameObject::Find(std::string_view name) { return World::Current().FindObjectByName(name); }

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.parent_;
    const bool now = activeSelf_ && (!parent || parent->owner_.activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the descendants' inputs are unchanged too
    activeInHierarchy_ = now;
    ++detail::g_liveChanges;
    // Each child reads its parent's flag, so this object's must be written before the descent.
    for (Transform* c : transform_.children_) c->owner_.RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the refresh overwrites it. Under an inactive parent both values are
    // false, so only activeSelf_ changes and no callback runs.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    OnHierarchyActiveMaybeChanged(wasActive);
}

void GameObject::OnHierarchyActiveMaybeChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (now != wasActive) PropagateActivation(now);
}

void GameObject::WakeComponent(Component& c) {
    if (destroyPending() || c.destroyPending()) return;
    if (!c.awoken_) {
        // Set before the call, so a wake that re-enters from Awake does not run it twice.
        c.awoken_ = true;
        c.Awake();
    }
    // Tested after Awake, which may itself have disabled, deactivated or destroyed the component.
    if (c.enabled_ && !c.enableNotified_ && activeInHierarchy() && !c.destroyPending()) {
        c.enableNotified_ = true;
        c.OnEnable();
        if (!c.started_ && !c.inStartQueue_) {
            c.inStartQueue_ = true;
            // The queue holds an id, not a pointer: a component freed while waiting resolves to
            // none.
            world_.startQueue_.push_back(c.id());
        }
    }
}

void GameObject::PropagateActivation(bool nowActive) {
    if (world_.awakeSuspended()) return;
    // Components by index: a callback may add components (they are woken by Attach).
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (nowActive) {
            // Components already enabled pass through unchanged, as enableNotified_ is set.
            WakeComponent(c);
        } else if (c.enableNotified_) {
            c.enableNotified_ = false;
            c.OnDisable();
        }
        if (activeInHierarchy() != nowActive) return;  // a callback changed it back
    }
    for (size_t i = 0; i < transform_.children_.size(); ++i) {
        GameObject& child = transform_.children_[i]->gameObject();
        // A child with activeSelf_ false was inactive before and stays so; its whole subtree is
        // skipped.
        if (child.activeSelf_) child.PropagateActivation(nowActive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component, bool wantsUpdate, uint8_t physicsHooks) {
    Component& c = *component;
    c.owner_ = this;
    c.wantsUpdate_ = wantsUpdate;
    c.physicsHooks_ = physicsHooks;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    ++detail::g_liveChanges;
    if (const size_t index = components_.size() - 1; index < 64)
        for (int k = 0; k < kPhysicsHookKinds; ++k)
            if (physicsHooks & (1u << k)) listeners_[static_cast<size_t>(k)] |= uint64_t{1} << index;
    world_.RegisterComponent(c);
    if (!world_.awakeSuspended() && activeInHierarchy()) WakeComponent(c);
}

void GameObject::ForgetComponentAt(size_t index) {
    ++componentsVersion_;
    ++detail::g_liveChanges;
    auto drop = [index](uint64_t bits) {
        if (index >= 64) return bits;
        const uint64_t below = (uint64_t{1} << index) - 1;
        // Bits below the index stay and those above move down one. With bits 1, 2 and 4 set,
        // removing index 2 leaves bits 1 and 3.
        return (bits & below) | ((bits >> 1) & ~below);
    };
    for (uint64_t& bits : listeners_) bits = drop(bits);
    // Past 64 components the bits no longer cover the list (listenerBitsCover).
    if (components_.size() > 64 && index < 64) {
        // The component at 64 is about to slide to 63, where the shift left a zero, so its hooks
        // are entered now.
        const Component& c = *components_[64];
        for (int k = 0; k < kPhysicsHookKinds; ++k)
            if (c.physicsHooks_ & (1u << k)) listeners_[static_cast<size_t>(k)] |= uint64_t{1} << 63;
    }
}

}  // namespace ink
