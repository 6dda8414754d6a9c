#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/time/Time.h"

namespace ink {

AnimatorSystem& AnimatorSystem::Get() { return Engine::Current().System<AnimatorSystem>(); }

void AnimatorSystem::Add(Animator* animator) { animators_.emplace_back(animator); }

void AnimatorSystem::OnAnimate() {
    const float dt = Time::deltaTime();
    const size_t count = animators_.size();
    bool dead = false;
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].get();
        if (!a) {
            dead = true;
            continue;
        }
        const Animator* next = i + 1 < count ? animators_[i + 1].get() : nullptr;
        if (next) next->PrefetchTargets();
        if (a->isActiveAndEnabled()) a->Advance(dt);
    }
    if (dead) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace ink
