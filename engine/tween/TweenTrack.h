#pragma once
// What a tween animates: a track reads its start values when the tween begins
// playing (after its delay) and writes the value at each eased progress. The
// manager calls a track only while its target is alive (see TweenGuard), so a
// track may keep plain pointers to the target it was made for.
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace ink {

// Tracks and the manager's records come from this pool: a game that keeps
// starting and ending tweens (a soldier's pop-in, many a second) reuses their
// blocks.
BlockPool& TweenMemory();

class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
    // Reads the start values; called once, on the first frame the tween plays.
    virtual void Begin() = 0;
    // Writes the value at eased progress e (0 = start, 1 = end; overshooting
    // curves give values outside that range).
    virtual void Apply(float e) = 0;
    // Writes the exact end value.
    virtual void End() { Apply(1.0f); }
};

// The lifetime of a tween's target: a scene object or component (by handle), a
// shared resource (by weak pointer), both, or neither (a free-standing tween).
// Once any of them is gone the tween stops without touching its target again.
struct TweenGuard {
    ObjectId object;
    std::weak_ptr<const void> resource;
    bool usesResource = false;

    static TweenGuard For(const Object* o) { return TweenGuard{o ? o->id() : ObjectId{}, {}, false}; }
    template <class R>
    static TweenGuard For(const std::shared_ptr<R>& r) {
        return TweenGuard{ObjectId{}, std::weak_ptr<const void>(r), true};
    }
    bool alive() const {
        if (object && !Object::Resolve(object)) return false;
        return !usesResource || !resource.expired();
    }
};

namespace tween_detail {
inline float Mix(float a, float b, float e) { return a + (b - a) * e; }
inline Vec2 Mix(const Vec2& a, const Vec2& b, float e) { return a + (b - a) * e; }
inline Vec3 Mix(const Vec3& a, const Vec3& b, float e) { return a + (b - a) * e; }
inline Vec4 Mix(const Vec4& a, const Vec4& b, float e) { return a + (b - a) * e; }
// Unclamped, unlike math::Lerp: overshooting curves must be able to run past the target.
inline Color Mix(const Color& a, const Color& b, float e) {
    return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}
}  // namespace tween_detail

// A value read through a getter when the tween begins (or fixed in advance) and
// written through a setter.
template <class T>
class ValueTrack : public TweenTrack {
public:
    ValueTrack(std::function<T()> getter, std::function<void(const T&)> setter, T to)
        : get_(std::move(getter)), set_(std::move(setter)), to_(to) {}
    ValueTrack(std::function<void(const T&)> setter, T from, T to)
        : set_(std::move(setter)), from_(from), to_(to) {}

    void Begin() override {
        if (get_) from_ = get_();
    }
    void Apply(float e) override { set_(tween_detail::Mix(from_, to_, e)); }
    void End() override { set_(to_); }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T from_{};
    T to_{};
};

}  // namespace ink
