#pragma once
// Base for components that follow a press on their UI element (dragging a
// picture). When a press lands on an element (see UISystem), the nearest object
// at or above the hit graphic that carries a Button or a PointerHandler takes the
// press: the press is consumed, its PointerHandlers get OnPointerDown, then OnDrag
// for every pointer move while held (wherever the pointer goes), and OnPointerUp at
// the release. Hooks do nothing by default.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

struct PointerEvent {
    Vec2 position;       // screen pixels, origin bottom-left
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // movement since the previous event of this press
};

class PointerHandler : public Component {
public:
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
};

}  // namespace ink
