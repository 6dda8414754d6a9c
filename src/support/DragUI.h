#pragma once
// Lets a press drag its UI element: the grab offset is kept, so the element
// moves with the pointer without jumping under it.
//
// Template field: "parentRTF": the name of an ancestor whose rectangle's plane
// the press is measured on (default: the element's parent).
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

class DragUI : public ink::PointerHandler {
public:
    static constexpr const char* kClassName = "DragUI";
    std::string_view typeName() const override { return kClassName; }
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

    void OnPointerDown(const ink::PointerEvent& e) override;
    void OnDrag(const ink::PointerEvent& e) override;

    ink::Vec3 vec{0, 0, 0};  // element position minus the grab point
    ink::Ref<ink::RectTransform> parentRTF;

private:
    ink::RectTransform* CurrentParentRect();
    std::string parentName_;
};
