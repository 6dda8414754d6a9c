#pragma once
// Base of the UI elements that draw (Image, Text): a colour and whether the
// element takes pointer hits. The draw pass multiplies `color` by the canvas-group
// alpha above the element and by the pressed tint of a button on the same object.
//
// Template fields shared by every graphic:
//   "color": [r, g, b, a] or "#RRGGBB[AA]"   default white
//   "raycastTarget": bool                    default true
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class RectTransform;

class Graphic : public Component {
public:
    void Deserialize(const nlohmann::json& fields) override;

    Color color = Color::White();
    // Whether a pointer press can land on this element. A graphic whose colour is
    // fully transparent still takes hits (an invisible click area); one under a
    // canvas group with alpha 0 or blocksRaycasts false does not.
    bool raycastTarget = true;

    // The RectTransform on the same object (nullptr when the object has none).
    RectTransform* rectTransform();
    const RectTransform* rectTransform() const;
};

}  // namespace ink
