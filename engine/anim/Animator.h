#pragma once
// Plays an AnimatorController on its object: keeps the parameter values, the
// current state and its time, poses the targeted child transforms each frame (in
// the frame's animation stage, after tweens) and fires the clips' events.
//
// Per frame, for an enabled animator on an active object:
//   1. the first transition out of the current state whose conditions hold is
//      taken (the new state starts at time 0);
//   2. the state's time advances by the scaled frame time times its speed (so a
//      time scale of 0 freezes animation);
//   3. every event whose time the advance passed fires, in time order, once per
//      pass: a looping clip that wraps fires it once per loop, and a frame that
//      jumps over an event's time still fires it. A state entered this frame
//      includes time 0. Events call named operations (AnimationEvents) on the
//      components of this object. If an event changes the state (Play) or turns
//      the animator off, the remaining events of that frame are dropped;
//   4. the targets are posed at the new time: every property that some clip of the
//      controller animates is set from the current clip, or back to the value it
//      had when the animator first bound its targets when the current clip leaves
//      it alone. A non-looping clip holds its last pose.
// Disabled (SetEnabled(false), e.g. while a ragdoll takes over), it neither
// advances nor poses; re-enabled, it carries on where it was.
//
// Template fields ("Animator"): either "controller": "Anim/<name>" (a shared
// controller resource) or the controller JSON itself inline (see
// AnimatorController.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace ink {

class AnimatorController;
class AnimationClip;
class GameObject;

class Animator : public Component {
public:
    Animator();
    ~Animator() override;
    std::string_view typeName() const override { return "Animator"; }
    void Deserialize(const nlohmann::json& fields) override;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Parameter values. An unknown name logs a warning (once per name) and is
    // otherwise ignored; GetBool of it is false.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Jumps to a state at once (time 0); an unknown name logs a warning.
    void Play(std::string_view state);
    // The current state's name ("" without a controller).
    std::string_view currentState() const;
    // Seconds into the current state (its speed applied), and that over the clip
    // length (0 for an empty or zero-length clip).
    float stateTime() const { return static_cast<float>(time_); }
    float normalizedTime() const;

    // Finds the targets again (after the object's children changed).
    void Rebind();

    // One frame of animation of `dt` seconds (the animation system calls this).
    void Advance(float dt);
    // Starts loading the targets' transforms into the cache (the animation
    // system calls it for the next animator while it advances this one).
    void PrefetchTargets() const;

    void Awake() override;

private:
    // A target, by handle, and where its transform's local values lay when it
    // was bound: only ever an address to prefetch (the target may be gone).
    struct Binding {
        Ref<GameObject> object;
        const void* localValues = nullptr;
    };
    // A target's local values when bound: what a property goes back to in a
    // state whose clip leaves it alone. Apart from the bindings, which posing
    // reads every frame, these only now and then.
    struct Defaults {
        Vec3 position{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1, 1, 1};
    };
    void Bind();
    void EnterState(int state);
    bool TakeTransition();
    void FireEvents(double from, double to, bool includeFrom);
    void Pose();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<bool> params_;
    std::vector<Binding> bindings_;
    std::vector<Defaults> defaults_;  // by binding
    bool bound_ = false;
    int state_ = 0;
    double time_ = 0;  // double: a looping state may run for hours
    bool justEntered_ = true;  // the next advance includes time 0
    uint64_t stateSerial_ = 0; // bumps on every state change
};

}  // namespace ink
