#pragma once
// Alpha and interaction over a whole subtree (a window fades through its group).
// Groups nest: the effective alpha of an element is the product of the alphas of
// every group on it and above it, up to and including a group with
// ignoreParentGroups.
//
// Hit testing: elements under a group with blocksRaycasts false, or whose
// effective group alpha is 0, take no pointer presses (presses go through them to
// whatever lies below). Buttons under a group with interactable false do not click.
//
// Template fields ("CanvasGroup"):
//   "alpha": 0..1             default 1
//   "interactable": bool      default true
//   "blocksRaycasts": bool    default true
//   "ignoreParentGroups": bool  default false
#include "engine/scene/Component.h"

namespace ink {

class GameObject;

class CanvasGroup : public Component {
public:
    std::string_view typeName() const override { return "CanvasGroup"; }
    void Deserialize(const nlohmann::json& fields) override;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups on `object` and above it give it.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
};

}  // namespace ink
