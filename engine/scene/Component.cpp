/*
 * Answers a component's questions through its owning GameObject, and turns changes of the enabled
 * flag into Awake, OnEnable and OnDisable calls.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace ink {

Transform& Component::transform() { return owner_->transform(); }
const Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    ++detail::g_liveChanges;
    // The new flag is kept, but no callback runs while the object is inactive, Awake is suspended
    // or the component is being destroyed.
    if (!owner_->activeInHierarchy() || owner_->world().awakeSuspended() || destroyPending()) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (!enableNotified_) {
            enableNotified_ = true;
            OnEnable();
            // Toggling before Start must not queue it twice, hence the inStartQueue_ check.
            if (!started_ && !inStartQueue_) {
                inStartQueue_ = true;
                owner_->world().startQueue_.push_back(id());
            }
        }
    } else if (enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
}

void Component::Deserialize(const nlohmann::json&) {}

}  // namespace ink
