#pragma once
// Fits a UI element to the screen's shape once, when it is created: wide
// screens (width / height above 0.7, tablets) get `ipadScale` and
// `ipadOffsetPos`; tall ones (0.5 and below) `iphoneXScale` and
// `iphoneXOffsetPos`; the rest `baseScale`. Values come from the template.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

class Adapt : public ink::Component {
public:
    static constexpr const char* kClassName = "Adapt";
    std::string_view typeName() const override { return kClassName; }
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;

    float ipadScale = 1;
    float iphoneXScale = 1;
    float baseScale = 1;
    ink::Vec3 iphoneXOffsetPos{0, 0, 0};
    ink::Vec3 ipadOffsetPos{0, 0, 0};

private:
    ink::Ref<ink::RectTransform> rt;
};
