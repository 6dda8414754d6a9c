/*
 * Checks the scaling fields and turns a screen size into pixels per canvas unit. ScaleFactor is
 * static and gets its inputs as arguments, so it also serves canvases without a scaler.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/resources/Fields.h"

namespace ink {

void CanvasScaler::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "referenceResolution", referenceResolution);
    fields::Read(j, "matchWidthOrHeight", matchWidthOrHeight);
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        throw FieldError("\"referenceResolution\" must be positive on both axes");
    if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
        throw FieldError("\"matchWidthOrHeight\" must lie in [0, 1]");
    std::string mode;
    fields::Read(j, "screenMatchMode", mode);
    if (mode == "expand") screenMatchMode = ScreenMatchMode::Expand;
    else if (mode == "matchWidthOrHeight") screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    else if (!mode.empty())
        throw FieldError("\"screenMatchMode\": expected \"matchWidthOrHeight\" or \"expand\", got \"" + mode + "\"");
}

float CanvasScaler::ScaleFactor(Vec2 screen, Vec2 reference, float match, ScreenMatchMode mode) {
    // Keeps zero sizes out of the divisions and logarithms, and gives callers a factor they can
    // divide by.
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    if (mode == ScreenMatchMode::Expand) return std::min(screen.x / reference.x, screen.y / reference.y);
    float lw = std::log(screen.x / reference.x);
    float lh = std::log(screen.y / reference.y);
    // In log space opposite ratios cancel out: 2 and 0.5 at match 0.5 give exp(0) = 1, where a
    // plain average would give 1.25.
    return std::exp(lw + (lh - lw) * match);
}

}  // namespace ink
