/*
 * Ties clicks and tints to one interactability test, which combines the button's own flag with the
 * canvas groups on and above it and is worked out afresh at each query.
 */
#include "engine/ui/Button.h"

#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace ink {

void Button::Deserialize(const nlohmann::json& j) {
    fields::Read(j, "interactable", interactable);
    fields::Read(j, "pressedColor", pressedColor);
    fields::Read(j, "disabledColor", disabledColor);
    fields::Read(j, "pressedScale", pressedScale);
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::EffectOn(gameObject()).interactable; }

Color Button::currentTint() const {
    // Disabled wins over pressed, so losing interaction in mid-press shows at once.
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : Color::White();
}

bool Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace ink
