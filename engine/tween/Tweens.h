#pragma once
// Creators of tweens: each starts one tween in the current Engine's
// TweenManager and returns its handle. Tweens of a scene object or component
// stop silently when it is destroyed; tweens of a material stop when the last
// shared pointer to it is released. A creator given no target (a null handle or
// pointer), or called without an Engine, returns an empty handle and starts nothing.
//
//   Tweens::Move(camera.transform(), target, 2.0f).SetEase(Ease::OutSine)
//       .OnComplete([] { ... });
//   Tweens::Fade(*canvasGroup, 1.0f, 0.3f).SetUpdate(true);
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Math.h"
#include "engine/resources/Resource.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTrack.h"

namespace ink::Tweens {

// World position.
Tween Move(Transform& target, const Vec3& to, float duration);
Tween Move(const Ref<GameObject>& target, const Vec3& to, float duration);
// Local position.
Tween LocalMove(Transform& target, const Vec3& to, float duration);
Tween LocalMove(const Ref<GameObject>& target, const Vec3& to, float duration);
// Local scale.
Tween Scale(Transform& target, const Vec3& to, float duration);
Tween Scale(Transform& target, float to, float duration);
Tween Scale(const Ref<GameObject>& target, const Vec3& to, float duration);

// Shakes the local position around where it is when the shake begins, and puts
// it back there at the end. `vibrato` is shake points per second; `strength` is
// the largest offset on each axis (an axis of strength 0 never moves);
// `randomness` (degrees, 0..180) is how far each shake may turn away from the
// direction opposite the previous one; with `fadeOut` the offsets shrink to zero
// over the shake. Its ease is Linear unless set otherwise.
Tween ShakePosition(Transform& target, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(const Ref<GameObject>& target, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);

// The main texture scale of a shared material (every renderer using it sees it).
Tween MaterialTiling(const std::shared_ptr<Material>& material, const Vec2& to, float duration);
Tween Color(const std::shared_ptr<Material>& material, const ink::Color& to, float duration);
Tween Fade(const std::shared_ptr<Material>& material, float alpha, float duration);

// Any float, Vec2, Vec3, Vec4 or Color reached through a getter (read when the
// tween begins) and a setter. `guard`, when given, is the object whose
// destruction stops the tween; the getter and setter may use it freely.
template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(const T&)>> setter,
         const T& to, float duration, const Object* guard = nullptr);
// The same from a fixed start value.
template <class T>
Tween FromTo(std::type_identity_t<std::function<void(const T&)>> setter, const T& from, const T& to, float duration,
             const Object* guard = nullptr);

// The `color` field of a component (UI images and texts).
template <class T>
    requires std::derived_from<T, Object> && requires(T t) { t.color = ink::Color{}; }
Tween Color(T& target, const ink::Color& to, float duration);
// The `alpha` field of a component that has one (canvas groups), else the
// alpha of its `color` (images, texts).
template <class T>
    requires std::derived_from<T, Object> &&
             (requires(T t) { t.alpha = 1.0f; } || requires(T t) { t.color = ink::Color{}; })
Tween Fade(T& target, float alpha, float duration);

// --- template definitions ------------------------------------------------------

namespace detail {
Tween Start(std::unique_ptr<TweenTrack> track, float duration, TweenGuard guard);
}

template <class T>
Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(const T&)>> setter,
         const T& to, float duration, const Object* guard) {
    if (!getter || !setter) return {};
    return detail::Start(std::make_unique<ValueTrack<T>>(std::move(getter), std::move(setter), to), duration,
                         TweenGuard::For(guard));
}

template <class T>
Tween FromTo(std::type_identity_t<std::function<void(const T&)>> setter, const T& from, const T& to, float duration,
             const Object* guard) {
    if (!setter) return {};
    return detail::Start(std::make_unique<ValueTrack<T>>(std::move(setter), from, to), duration,
                         TweenGuard::For(guard));
}

template <class T>
    requires std::derived_from<T, Object> && requires(T t) { t.color = ink::Color{}; }
Tween Color(T& target, const ink::Color& to, float duration) {
    T* t = &target;
    return To<ink::Color>([t] { return t->color; }, [t](const ink::Color& c) { t->color = c; }, to, duration, t);
}

template <class T>
    requires std::derived_from<T, Object> &&
             (requires(T t) { t.alpha = 1.0f; } || requires(T t) { t.color = ink::Color{}; })
Tween Fade(T& target, float alpha, float duration) {
    T* t = &target;
    if constexpr (requires { t->alpha = 1.0f; })
        return To<float>([t] { return static_cast<float>(t->alpha); }, [t](const float& a) { t->alpha = a; }, alpha,
                         duration, t);
    else
        return To<float>([t] { return t->color.a; }, [t](const float& a) { t->color.a = a; }, alpha, duration, t);
}

}  // namespace ink::Tweens
