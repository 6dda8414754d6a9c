#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/resources/Fields.h"

namespace ink {

void CanvasScaler::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "referenceResolution", referenceResolution);
    fields::Read(j, "matchWidthOrHeight", matchWidthOrHeight);
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        throw FieldError("\"referenceResolution\" must be positive on both axes");
    if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
        throw FieldError("\"matchWidthOrHeight\" must lie in [0, 1]");
}

float CanvasScaler::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    float lw = std::log(screen.x / reference.x);
    float lh = std::log(screen.y / reference.y);
    return std::exp(lw + (lh - lw) * match);
}

}  // namespace ink
