#pragma once
// How canvas units relate to screen pixels for the root canvas on the same object.
// Layouts are authored for the reference resolution (1080 x 1920 portrait). The
// scale factor (screen pixels per canvas unit) blends the width ratio and the
// height ratio in log space:
//   factor = exp(lerp(ln(screenW / refW), ln(screenH / refH), matchWidthOrHeight))
// so 0 keeps the reference width on every screen (the height grows or shrinks
// with the aspect), 1 keeps the reference height. At 540 x 960 both ratios are 0.5
// and the canvas measures exactly 1080 x 1920. A root canvas without a scaler uses
// these defaults.
//
// With the "expand" mode the factor is the smaller of the two ratios instead, so
// the whole reference rectangle is on every screen and the canvas grows along
// the screen's longer side: a portrait layout keeps its width on a tall phone
// and its height in a landscape window.
//
// Template fields ("CanvasScaler"):
//   "referenceResolution": [w, h]    default [1080, 1920]
//   "matchWidthOrHeight": 0..1       default 0 (match width)
//   "screenMatchMode": "matchWidthOrHeight" | "expand"   default "matchWidthOrHeight"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class CanvasScaler : public Component {
public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    std::string_view typeName() const override { return "CanvasScaler"; }
    void Deserialize(const nlohmann::json& fields) override;

    static constexpr Vec2 kDefaultReference{1080, 1920};
    Vec2 referenceResolution = kDefaultReference;
    float matchWidthOrHeight = 0.0f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    // Screen pixels per canvas unit for a screen of the given size.
    static float ScaleFactor(Vec2 screen, Vec2 reference, float match,
                             ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
};

}  // namespace ink
