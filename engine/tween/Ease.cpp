/*
 * Turns an easing choice and a progress value into a point on the curve, and gives the choice's
 * name as text. Both functions switch over the same enum without a default label, so a new ease
 * needs a case in each; a value with no case gets its clamped progress back from one and "?" from
 * the other.
 */
#include "engine/tween/Ease.h"

#include <cstdint>  // tweeny's headers use fixed-width types without including it
#include <tweeny/easing.h>

namespace ink {

float EaseValue(Ease ease, float p) {
    // Clamps the input only: 1.3 becomes 1 and -0.2 becomes 0, but the Back curves can still
    // return values outside 0..1 on the way.
    p = p < 0 ? 0 : (p > 1 ? 1 : p);
    // tweeny's functors interpolate a scalar from start to end; run over 0..1 they
    // give the curve itself, which the tween then applies to vectors and colours.
    using namespace tweeny;
    switch (ease) {
        case Ease::Linear: return easing::linear.run(p, 0.0f, 1.0f);
        case Ease::InSine: return easing::sinusoidalIn.run(p, 0.0f, 1.0f);
        case Ease::OutSine: return easing::sinusoidalOut.run(p, 0.0f, 1.0f);
        case Ease::InOutSine: return easing::sinusoidalInOut.run(p, 0.0f, 1.0f);
        // Halfway through, p = 0.5 gives 0.25 here, as the curve is p squared.
        case Ease::InQuad: return easing::quadraticIn.run(p, 0.0f, 1.0f);
        case Ease::OutQuad: return easing::quadraticOut.run(p, 0.0f, 1.0f);
        case Ease::InOutQuad: return easing::quadraticInOut.run(p, 0.0f, 1.0f);
        case Ease::InCubic: return easing::cubicIn.run(p, 0.0f, 1.0f);
        case Ease::OutCubic: return easing::cubicOut.run(p, 0.0f, 1.0f);
        case Ease::InOutCubic: return easing::cubicInOut.run(p, 0.0f, 1.0f);
        case Ease::InBack: return easing::backIn.run(p, 0.0f, 1.0f);
        case Ease::OutBack: return easing::backOut.run(p, 0.0f, 1.0f);
        case Ease::InOutBack: return easing::backInOut.run(p, 0.0f, 1.0f);
    }
    return p;
}

// The result is a string literal, so it is never null and needs no freeing.
const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
    }
    return "?";
}

}  // namespace ink
