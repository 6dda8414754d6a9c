#pragma once
// One dimming mask: a copy of the "WindowMask" part that lies directly under a
// masked window while it is open. Masks are made on demand by WindowMgr, never
// destroyed, and reused once free.
#include "engine/scene/Object.h"
#include "src/ui/WindowTypes.h"

namespace ink {
class GameObject;
class Transform;
}

class MaskItemView {
public:
    explicit MaskItemView(ink::GameObject* itemGO);

    ink::Ref<ink::GameObject> ItemGO;
    UIMaskState State = UIMaskState::None;

    // Puts the mask under `window` (same parent, the window's layer, the
    // sibling place just below it), marks it used and shows it.
    void SetData(ink::Transform& window);
    // Frees and hides the mask.
    void ClearData();
};
