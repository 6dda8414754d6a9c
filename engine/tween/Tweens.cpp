/*
 * Turns each creator call into a track plus a guard and hands both to the manager through
 * detail::Start. Transform and material tweens use a ValueTrack whose getter runs only when the
 * tween begins playing, so a target changed during the delay starts from its value at that time.
 * Shakes use their own track. The overloads taking a Ref resolve it once, then forward to the
 * Transform version.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/tween/ShakeTrack.h"

namespace ink::Tweens {

namespace detail {
Tween Start(std::unique_ptr<TweenTrack> track, float duration, TweenGuard guard) {
    TweenManager* m = TweenManager::Get();
    if (!m) {
        Log::Error("Tweens: a tween was started with no running Engine; it is ignored");
        // The track is freed on return, and settings chained onto the empty handle do nothing.
        return {};
    }
    return m->Add(std::move(track), duration, std::move(guard));
}
}  // namespace detail

namespace {
// The transform's owner guards it: a Transform lives exactly as long as its object.
Tween TransformTween(Transform& t, std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
                     float duration) {
    return detail::Start(std::make_unique<ValueTrack<Vec3>>(std::move(get), std::move(set), to), duration,
                         TweenGuard::For(&t.gameObject()));
}
}  // namespace

Tween Move(Transform& target, const Vec3& to, float duration) {
    // The lambdas keep this pointer and run on later frames, after this call has returned; the
    // guard covers its lifetime.
    Transform* t = &target;
    return TransformTween(target, [t] { return t->position(); }, [t](const Vec3& p) { t->SetPosition(p); }, to,
                          duration);
}
Tween Move(const Ref<GameObject>& target, const Vec3& to, float duration) {
    GameObject* go = target.get();
    return go ? Move(go->transform(), to, duration) : Tween{};
}

Tween LocalMove(Transform& target, const Vec3& to, float duration) {
    Transform* t = &target;
    // Getter and setter must use the same space, or a parented target could jump on the first
    // write.
    return TransformTween(target, [t] { return t->localPosition(); },
                          [t](const Vec3& p) { t->SetLocalPosition(p); }, to, duration);
}
Tween LocalMove(const Ref<GameObject>& target, const Vec3& to, float duration) {
    GameObject* go = target.get();
    return go ? LocalMove(go->transform(), to, duration) : Tween{};
}

Tween Scale(Transform& target, const Vec3& to, float duration) {
    Transform* t = &target;
    return TransformTween(target, [t] { return t->localScale(); }, [t](const Vec3& s) { t->SetLocalScale(s); }, to,
                          duration);
}
// Each axis still starts from its own value: (1, 2, 1) scaled to 3 passes through (2, 2.5, 2) at
// eased progress 0.5.
Tween Scale(Transform& target, float to, float duration) { return Scale(target, Vec3(to, to, to), duration); }
Tween Scale(const Ref<GameObject>& target, const Vec3& to, float duration) {
    GameObject* go = target.get();
    return go ? Scale(go->transform(), to, duration) : Tween{};
}

Tween ShakePosition(Transform& target, float duration, const Vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    // The duration goes to the track to set the number of shake points, and to the manager to time
    // the tween.
    Tween t = detail::Start(std::make_unique<ShakeTrack>(target, duration, strength, vibrato, randomness, fadeOut),
                            duration, TweenGuard::For(&target.gameObject()));
    // The default OutQuad would rush the first points and drag out the last. With Linear, 5 points
    // over 0.5 s make 6 segments of equal time. A SetEase chained by the caller still replaces it.
    return t.SetEase(Ease::Linear);
}
Tween ShakePosition(const Ref<GameObject>& target, float duration, const Vec3& strength, int vibrato,
                    float randomness, bool fadeOut) {
    GameObject* go = target.get();
    return go ? ShakePosition(go->transform(), duration, strength, vibrato, randomness, fadeOut) : Tween{};
}

namespace {
// The track may use a raw pointer: the guard's weak pointer is checked before
// every write, and nothing frees a material while a frame runs.
template <class T, class Get, class Set>
Tween MaterialTween(const std::shared_ptr<Material>& material, Get get, Set set, const T& to, float duration) {
    if (!material) return {};
    // Capturing the shared pointer instead would keep the material alive through its own tween,
    // and the guard would never expire.
    Material* m = material.get();
    return detail::Start(std::make_unique<ValueTrack<T>>([m, get] { return get(*m); },
                                                         [m, set](const T& v) { set(*m, v); }, to),
                         duration, TweenGuard::For(material));
}
}  // namespace

Tween MaterialTiling(const std::shared_ptr<Material>& material, const Vec2& to, float duration) {
    return MaterialTween<Vec2>(
        material, [](Material& m) { return m.tiling; }, [](Material& m, const Vec2& v) { m.tiling = v; }, to,
        duration);
}

Tween Color(const std::shared_ptr<Material>& material, const ink::Color& to, float duration) {
    // Writes alpha along with the other channels, so it competes with a Fade on the same material;
    // when both step in a frame, the one created later writes last.
    return MaterialTween<ink::Color>(
        material, [](Material& m) { return m.color; }, [](Material& m, const ink::Color& c) { m.color = c; }, to,
        duration);
}

Tween Fade(const std::shared_ptr<Material>& material, float alpha, float duration) {
    // Leaves red, green and blue alone, so other code may change them while the fade runs.
    return MaterialTween<float>(
        material, [](Material& m) { return m.color.a; }, [](Material& m, const float& a) { m.color.a = a; }, alpha,
        duration);
}

}  // namespace ink::Tweens
