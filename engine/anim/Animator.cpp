/*
 * Runs one object's state machine over a shared, read-only controller. Each Advance binds the
 * targets if needed, takes at most one transition, moves the state's time, fires the events passed
 * and then poses the bones. The animator's own arrays follow the controller's order, params_ by
 * parameter, bindings_ and defaults_ by target, so a change of controller has to rebuild them.
 * Events call into other components, which may destroy this animator or change its state, so both
 * are checked after each call.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// Thousands of characters share a template: report each problem once per
// controller, not once per character.
bool FirstReport(const void* controller, const std::string& what) {
    // The text carries a prefix such as "param:" or "state:", so a parameter and a state with one
    // name are reported separately. Animators without a controller share the null key.
    static std::set<std::pair<const void*, std::string>> reported;
    return reported.emplace(controller, what).second;
}

// A direct child by name first, then each child's subtree in child order.
Transform* FindByRecursion(Transform& parent, std::string_view name) {
    if (Transform* t = parent.Find(name)) return t;
    for (Transform* c : parent.children())
        if (Transform* t = FindByRecursion(*c, name)) return t;
    return nullptr;
}

// More loops than this in one frame (a tiny looping clip after a long stall)
// fire their events only this many times.
constexpr int kMaxLoopsPerFrame = 64;

// Transforms normalise what they are given: compare with a tolerance so a held
// pose is not written (and its version bumped) every frame.
constexpr float kSame = 1e-6f;
bool Same(const Vec3& a, const Vec3& b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(kSame))); }
// Compares components, not orientations: q and -q count as different and lead to a write.
bool Same(const Quat& a, const Quat& b) {
    return glm::all(glm::lessThanEqual(glm::abs(Vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w)), Vec4(kSame)));
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Deserialize(const nlohmann::json& j) {
    // A "controller" path takes precedence over inline states; with neither field the animator
    // keeps the controller it has.
    if (j.contains("controller")) {
        std::string path;
        fields::Read(j, "controller", path);
        auto c = AnimatorController::Load(path);
        // Load logs the cause and returns nullptr; the throw passes the failure on to whoever
        // reads the template.
        if (!c) throw FieldError("\"controller\": \"" + path + "\" did not load");
        SetController(std::move(c));
        return;
    }
    if (j.contains("states")) SetController(AnimatorController::FromJson(j, "Animator of " + name()));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.clear();
    bindings_.clear();
    defaults_.clear();
    // The next Advance binds again and takes new defaults from the local values at that moment.
    bound_ = false;
    if (!controller_) return;
    // Same order as the controller's parameters, so the indices stored in transition conditions
    // address params_ directly.
    for (const auto& p : controller_->parameters) params_.push_back(p.initial);
    EnterState(controller_->defaultState);
}

void Animator::Awake() {
    // Without a current engine nothing is registered, and time moves only if Advance is called
    // directly.
    if (Engine* e = Engine::CurrentOrNull()) e->System<AnimatorSystem>().Add(this);
}

void Animator::SetBool(std::string_view name, bool value) {
    int p = controller_ ? controller_->FindParameter(name) : -1;
    if (p < 0) {
        if (FirstReport(controller_.get(), "param:" + std::string(name)))
            Log::Warning("Animator on " + this->name() + " has no parameter \"" + std::string(name) + "\"");
        return;
    }
    // Takes effect at the next Advance, when transitions are tested, and stays until set again.
    params_[p] = value;
}

bool Animator::GetBool(std::string_view name) const {
    int p = controller_ ? controller_->FindParameter(name) : -1;
    return p >= 0 && params_[p];
}

void Animator::Play(std::string_view state) {
    int s = controller_ ? controller_->FindState(state) : -1;
    if (s < 0) {
        if (FirstReport(controller_.get(), "state:" + std::string(state)))
            Log::Warning("Animator on " + name() + " has no state \"" + std::string(state) + "\"");
        return;
    }
    // Playing the current state restarts it. The next Advance tests transitions first, so one
    // whose conditions already hold can leave the state before it is posed.
    EnterState(s);
}

std::string_view Animator::currentState() const {
    return controller_ ? std::string_view(controller_->states[state_].name) : std::string_view();
}

float Animator::normalizedTime() const {
    if (!controller_) return 0;
    const auto& clip = controller_->states[state_].clip;
    // Not wrapped: 5 s into a looping 2 s clip gives 2.5, so an exitTime of 2 means two full
    // passes. A state without a clip stays at 0.
    return clip && clip->length > 0 ? static_cast<float>(time_ / clip->length) : 0.0f;
}

void Animator::EnterState(int state) {
    state_ = state;
    time_ = 0;
    justEntered_ = true;
    // Bumped even when the same state is entered again, which is how FireEvents notices a restart
    // that state_ would not show.
    ++stateSerial_;
}

void Animator::Rebind() { Bind(); }

void Animator::Bind() {
    // Set even if some targets are not found, so the search is not repeated each frame; Rebind
    // looks again.
    bound_ = true;
    bindings_.assign(controller_->targets.size(), Binding{});
    defaults_.assign(controller_->targets.size(), Defaults{});
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const std::string& target = controller_->targets[i];
        Transform* t = &transform();
        if (!target.empty()) t = target.find('/') != std::string::npos ? transform().Find(target) : FindByRecursion(transform(), target);
        if (!t) {
            if (FirstReport(controller_.get(), "target:" + target))
                Log::Warning("Animator on " + name() + ": no child \"" + target + "\" to animate");
            // The empty handle keeps its place so that indices stay aligned with the controller's
            // targets; Pose skips it.
            continue;
        }
        bindings_[i] = {&t->gameObject(), t->localValues()};
        defaults_[i] = {t->localPosition(), t->localRotation(), t->localScale()};
    }
}

bool Animator::TakeTransition() {
    for (const auto& t : controller_->transitions) {
        // An any-state transition is skipped while its destination is current, or a parameter left
        // true would restart that state every frame. A transition that names one state as both
        // source and destination does restart it.
        if (t.from != state_ && !(t.from == AnimatorController::kAnyState && t.to != state_)) continue;
        bool ok = true;
        for (const auto& c : t.conditions) ok = ok && params_[c.parameter] == c.value;
        // Uses the time reached by the previous Advance: 1.9 s into a 2 s clip is 0.95, enough for
        // an exitTime of 0.9.
        if (ok && t.exitTime >= 0) ok = normalizedTime() >= t.exitTime;
        if (ok) {
            EnterState(t.to);
            return true;
        }
    }
    return false;
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    if (!bound_) Bind();
    // Comes before the time step so that a newly entered state gets this frame's dt and its events
    // at time 0.
    TakeTransition();
    double from = time_;
    bool includeFrom = justEntered_;
    // Cleared before events run: an event that calls Play sets it again, and clearing it later
    // would lose the new state's events at time 0.
    justEntered_ = false;
    time_ += static_cast<double>(dt) * controller_->states[state_].speed;
    Ref<Animator> self(this);
    if (controller_->states[state_].clip) FireEvents(from, time_, includeFrom);
    // self is tested first, since an event may have destroyed the object whose members the second
    // test reads. After a Play from an event, Pose shows the new state at time 0.
    if (!self || !isActiveAndEnabled()) return;
    Pose();
}

void Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimationClip& clip = *controller_->states[state_].clip;
    if (clip.events.empty()) return;
    const uint64_t serial = stateSerial_;
    Ref<Animator> self(this);
    // Fires one occurrence; false when the rest of this frame's events must be dropped.
    auto fire = [&](const AnimationEvent& ev) {
        int calls = AnimationEvents::Send(gameObject(), ev.function);
        if (!self) return false;  // the event destroyed this animator
        if (calls == 0 && FirstReport(controller_.get(), "event:" + ev.function))
            Log::Warning("Animation event " + ev.function + " of clip " + clip.name + " on " + name() +
                         " has no receiver (no component registered it with AnimationEvents)");
        return stateSerial_ == serial && isActiveAndEnabled();
    };
    // The start is normally excluded and the end included, so an event exactly on a frame boundary
    // fires in one frame, not in both.
    auto inWindow = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    if (!clip.loop || clip.length <= 0) {
        // time_ runs on past the clip's end, and later windows then hold no event times.
        for (const auto& ev : clip.events)
            if (inWindow(ev.time) && !fire(ev)) return;
        return;
    }
    const double len = clip.length;
    long long first = static_cast<long long>(std::floor(from / len));
    long long last = static_cast<long long>(std::floor(to / len));
    // Loops 0 to 100 exceed the limit, so first becomes 37 and the latest 64 loops are kept.
    if (last - first >= kMaxLoopsPerFrame) first = last - kMaxLoopsPerFrame + 1;
    // For a 1 s clip advanced from 0.9 to 2.1, an event at 0.5 is tried at 0.5, 1.5 and 2.5 and
    // fires at 1.5 alone.
    for (long long k = first; k <= last; ++k)
        for (const auto& ev : clip.events)
            if (inWindow(ev.time + static_cast<double>(k) * len) && !fire(ev)) return;
}

void Animator::PrefetchTargets() const {
    for (const Binding& b : bindings_) {
        Object::PrefetchSlot(b.object.id());
        if (b.localValues) Transform::PrefetchLocalAt(b.localValues);
    }
}

void Animator::Pose() {
    const AnimatorController& c = *controller_;
    const auto& state = c.states[state_];
    const AnimationClip* clip = state.clip.get();
    float t = 0;
    // Reduced in double before narrowing to float, so hours of looping keep their precision: 3.0 s
    // in a 1.2 s loop gives 0.6. Without looping, min holds the end of the clip.
    if (clip) t = static_cast<float>(clip->loop && clip->length > 0 ? std::fmod(time_, static_cast<double>(clip->length))
                                                                     : std::min(time_, static_cast<double>(clip->length)));
    const auto& tracks = c.boneTracks[state_];
    for (size_t i = 0; i < c.bones.size(); ++i) {
        const AnimatorController::Bone& bone = c.bones[i];
        GameObject* go = bindings_[static_cast<size_t>(bone.binding)].object.get();
        if (!go) continue;
        Transform& tr = go->transform();
        const AnimatorController::BoneTracks& bt = tracks[i];
        const Defaults& d = defaults_[static_cast<size_t>(bone.binding)];
        // Write only what changes, so a held pose does not bump transform
        // versions; what changes is written as one change.
        Vec3 p, s;
        Quat q;
        const Vec3* setP = nullptr;
        const Quat* setQ = nullptr;
        const Vec3* setS = nullptr;
        if (bone.position) {
            // Track indices are assigned only in states that have a clip, so clip is not null when
            // one is used.
            p = bt.position >= 0 ? clip->tracks[static_cast<size_t>(bt.position)].SamplePosition(t) : d.position;
            if (!Same(tr.localPosition(), p)) setP = &p;
        }
        if (bone.rotation) {
            q = bt.rotation >= 0 ? clip->tracks[static_cast<size_t>(bt.rotation)].SampleRotation(t) : d.rotation;
            if (!Same(tr.localRotation(), q)) setQ = &q;
        }
        if (bone.scale) {
            s = bt.scale >= 0 ? clip->tracks[static_cast<size_t>(bt.scale)].SampleScale(t) : d.scale;
            if (!Same(tr.localScale(), s)) setS = &s;
        }
        // A null pointer marks a property to leave as it is; the others point at the locals above,
        // which outlive the call.
        if (setP || setQ || setS) tr.SetLocalPose(setP, setQ, setS);
    }
}

}  // namespace ink
