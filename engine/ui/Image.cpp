/*
 * Loads an image's settings and works out which part of its rectangle and texture to draw.
 * drawnRect and drawnUV cut by the same share from the same side, so a filled image is cropped
 * rather than squeezed.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/resources/Fields.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

namespace ink {

void Image::Deserialize(const nlohmann::json& j) {
    Graphic::Deserialize(j);
    std::string spritePath;
    fields::Read(j, "sprite", spritePath);
    if (!spritePath.empty()) {
        sprite = Resources::Load<Sprite>(spritePath);
        // A path that yields no sprite is an error, while an empty path leaves the sprite as it
        // is.
        if (!sprite) throw FieldError("\"sprite\": no sprite at \"" + spritePath + "\"");
    }
    std::string t;
    fields::Read(j, "imageType", t);
    if (t == "simple") type = Type::Simple;
    else if (t == "sliced") type = Type::Sliced;
    else if (t == "filled") type = Type::Filled;
    else if (!t.empty()) throw FieldError("\"imageType\": expected \"simple\", \"sliced\" or \"filled\", got \"" + t + "\"");
    std::string origin;
    fields::Read(j, "fillOrigin", origin);
    if (origin == "left") fillOrigin = FillOrigin::Left;
    else if (origin == "right") fillOrigin = FillOrigin::Right;
    else if (!origin.empty()) throw FieldError("\"fillOrigin\": expected \"left\" or \"right\", got \"" + origin + "\"");
    // Starts from the current share and goes through SetFillAmount, so a value from a template is
    // clamped too.
    float amount = fillAmount_;
    fields::Read(j, "fillAmount", amount);
    SetFillAmount(amount);
}

void Image::SetFillAmount(float amount) {
    // NaN compares false both ways: treat it as empty rather than let it reach the mesh.
    fillAmount_ = amount > 0.0f ? (amount < 1.0f ? amount : 1.0f) : 0.0f;
}

Rect Image::drawnRect() const {
    const RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    if (type != Type::Filled) return r;
    // At 0.25, a rectangle 200 wide from x = -100 draws 50 units: from -100 with a left origin,
    // from 50 with a right one.
    float w = r.width * fillAmount_;
    if (fillOrigin == FillOrigin::Right) return {r.xMax() - w, r.y, w, r.height};
    return {r.x, r.y, w, r.height};
}

Vec4 Image::drawnUV() const {
    if (type != Type::Filled) return {0, 0, 1, 1};
    if (fillOrigin == FillOrigin::Right) return {1.0f - fillAmount_, 0, 1, 1};
    return {0, 0, fillAmount_, 1};
}

}  // namespace ink
