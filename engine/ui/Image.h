#pragma once
// A picture: a sprite (or a plain coloured rectangle without one) stretched over
// the element's rectangle, optionally filled horizontally to a share of its width
// (health bars).
//
// Template fields ("Image"), besides the Graphic ones:
//   "sprite": "Atlas/pack/name"   resource path of a sprite; none by default
//   "imageType": "simple" | "sliced" | "filled" default "simple" ("type" names
//                the component itself)
//   "fillOrigin": "left" | "right"             default "left" (filled only)
//   "fillAmount": 0..1                         default 1 (filled only)
#include <memory>

#include "engine/resources/Resource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace ink {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillOrigin { Left, Right };

    std::string_view typeName() const override { return "Image"; }
    void Deserialize(const nlohmann::json& fields) override;

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillOrigin fillOrigin = FillOrigin::Left;

    // Share of the width shown when the type is Filled, kept in [0, 1].
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    // The part of the element's local rectangle that is drawn, and the matching
    // texture coordinates (u0, v0, u1, v1): the whole rectangle and [0,1] unless
    // the image is Filled.
    Rect drawnRect() const;
    Vec4 drawnUV() const;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace ink
