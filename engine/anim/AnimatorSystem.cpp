#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/time/Time.h"

namespace ink {

AnimatorSystem& AnimatorSystem::Get() { return Engine::Current().System<AnimatorSystem>(); }

void AnimatorSystem::Add(Animator* animator) { animators_.push_back({animator, animator}); }

namespace {
// Loads an animator's own fields ahead.
void PrefetchAnimator(const Animator* a) {
#if defined(__GNUC__) || defined(__clang__)
    const char* p = reinterpret_cast<const char*>(a);
    for (size_t at = 0; at < sizeof(Animator); at += 64) __builtin_prefetch(p + at);
    __builtin_prefetch(p + sizeof(Animator) - 1);
#else
    (void)a;
#endif
}
}  // namespace

void AnimatorSystem::OnAnimate() {
    const float dt = Time::deltaTime();
    const size_t count = animators_.size();
    bool dead = false;
    // Memory is the cost: two animators ahead their own fields and slot are
    // loaded, one ahead (those now at hand) their targets' slots and transforms.
    if (count > 0) PrefetchAnimator(animators_[0].raw);
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i].animator.get();
        if (i + 2 < count) {
            Object::PrefetchSlot(animators_[i + 2].animator.id());
            PrefetchAnimator(animators_[i + 2].raw);
        }
        if (!a) {
            dead = true;
            continue;
        }
        const Animator* next = i + 1 < count ? animators_[i + 1].animator.get() : nullptr;
        if (next) next->PrefetchTargets();
        if (a->isActiveAndEnabled()) a->Advance(dt);
    }
    if (dead) std::erase_if(animators_, [](const Entry& e) { return !e.animator; });
}

}  // namespace ink
