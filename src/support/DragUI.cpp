/*
 * A press stores the element's offset from the grabbed point, and each drag event adds that offset
 * to the new pointer position. With the element at x = 100 grabbed at x = 90, vec is 10, and a
 * pointer at 150 puts it at 160.
 */
#include "src/support/DragUI.h"

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransformUtility.h"

void DragUI::Deserialize(const nlohmann::json& fields) { ink::fields::Read(fields, "parentRTF", parentName_); }

void DragUI::Awake() {
    if (parentName_.empty() || parentRTF) return;
    for (ink::Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().name() == parentName_) {
            // The nearest ancestor of that name ends the search; if it has no RectTransform, the
            // press falls back to the direct parent.
            parentRTF = t->gameObject().GetComponent<ink::RectTransform>();
            return;
        }
    }
}

ink::RectTransform* DragUI::CurrentParentRect() {
    ink::Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<ink::RectTransform>() : nullptr;
}

void DragUI::OnPointerDown(const ink::PointerEvent& e) {
    ink::RectTransform* plane = parentRTF ? parentRTF.get() : CurrentParentRect();
    ink::Vec3 grab;
    // When the pointer cannot be projected onto the plane, the previous offset stays.
    if (plane && ink::RectTransformUtility::ScreenPointToWorldPointInRectangle(*plane, e.position, grab))
        vec = transform().position() - grab;
}

void DragUI::OnDrag(const ink::PointerEvent& e) {
    // Looked up at each event, so a change of parent during the drag is followed.
    ink::RectTransform* plane = CurrentParentRect();
    ink::Vec3 point;
    if (plane && ink::RectTransformUtility::ScreenPointToWorldPointInRectangle(*plane, e.position, point))
        transform().SetPosition(point + vec);
}
