#pragma once
// Runs every animator once a frame in the engine's animation stage (after tweens,
// before rendering). Animators join it when they wake up and leave when destroyed.
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"

namespace ink {

class Animator;

class AnimatorSystem : public EngineSystem {
public:
    static AnimatorSystem& Get();  // of the current Engine

    void Add(Animator* animator);
    // Advances each enabled animator on an active object by the scaled frame time.
    // Animators added during the pass (by an event) start on the next frame.
    void OnAnimate() override;
    size_t animatorCount() const { return animators_.size(); }

private:
    // `raw` is where the animator was when it joined: only ever an address to
    // prefetch (the handle decides whether it is still there).
    struct Entry {
        Ref<Animator> animator;
        const Animator* raw;
    };
    std::vector<Entry> animators_;
};

}  // namespace ink
