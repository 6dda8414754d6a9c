#pragma once
// Easing curves: map a tween's linear progress p in [0, 1] to the eased progress
// that interpolates its values. Every curve gives 0 at p = 0 and 1 at p = 1; the
// Back curves overshoot in between (values run past the target and return).
namespace ink {

enum class Ease {
    Linear,
    InSine,
    OutSine,     // fast at first, slowing into the target
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
};

// The curve a tween uses unless SetEase says otherwise: OutQuad, the usual
// default of tweening libraries, so "the default easing" has its common feel
// (decelerating into the target, no overshoot).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress at p; p outside [0, 1] is clamped.
float EaseValue(Ease ease, float p);

const char* EaseName(Ease ease);

}  // namespace ink
