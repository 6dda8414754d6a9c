/*
 * Reads the fields that drawable elements share and finds the RectTransform beside them by a
 * lookup on each call, so no pointer is kept here.
 */
#include "engine/ui/Graphic.h"

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace ink {

void Graphic::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "color", color);
    fields::Read(j, "raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() { return gameObject().GetComponent<RectTransform>(); }
const RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

}  // namespace ink
