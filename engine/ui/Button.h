#pragma once
// A clickable element. A click is a press that lands on the button followed by a
// release over the same button (the UI system dispatches it from the frame's
// pointer events; see UISystem). While the press is held over it the button shows
// its pressed feedback: its graphics are tinted with `pressedColor`, and scaled by
// `pressedScale` when that is not 1.
//
// Template fields ("Button"):
//   "interactable": bool            default true
//   "pressedColor": colour          default [0.78, 0.78, 0.78, 1]
//   "disabledColor": colour         default [0.78, 0.78, 0.78, 0.5]
//   "pressedScale": float           default 1 (no scaling)
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"

namespace ink {

class Button : public Component {
public:
    std::string_view typeName() const override { return "Button"; }
    void Deserialize(const nlohmann::json& fields) override;

    UIEvent onClick;
    bool interactable = true;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1.0f;

    // Held down by the pointer and the pointer is over it.
    bool isPressed() const { return pressed_; }
    // Interactable, and no canvas group above it turns interaction off.
    bool IsInteractable() const;
    // The tint the draw pass multiplies into this button's graphics (on its own
    // object): white normally, pressedColor while pressed, disabledColor when not
    // interactable.
    Color currentTint() const;
    // The scale the draw pass applies about the pivot: pressedScale while pressed.
    float currentScale() const { return pressed_ ? pressedScale : 1.0f; }

    // Runs the click listeners if the button is interactable and active. Returns
    // whether it did.
    bool Click();

    void OnDisable() override { pressed_ = false; }

private:
    friend class UISystem;
    bool pressed_ = false;
};

}  // namespace ink
