#pragma once
// A window's settings, on the same object as its window component; each window
// template sets its own values.
//
// Template fields ("WindowInfo"), with their defaults:
//   "windowType": "Normal" | "Modal" | "Tips" | "System"           "Normal"
//   "openAnimType", "closeAnimType": "None" | "Position" | "Scale" |
//                 "Alpha" | "ScaleAndAlpha" | "Custom"              "None"
//   "animTime": seconds of both animations                          0.3
//   "closeOnEmpty": a tap beside the content closes the window      false
//   "mask": a dimming mask lies behind the window while open        false
//   "defaultPos": where a Position animation starts its entry and
//                 ends its exit (local position)                    [0, 0, 0]
//   "openPos": local position while open                            [0, 0, 0]
//   "group": opening closes the open windows of the same group;
//            0 is no group                                          0
// A member name that is not one throws FieldError, so the template's
// instantiation reports it with the template's name.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "src/ui/WindowTypes.h"

class WindowInfo : public ink::Component {
public:
    static constexpr const char* kClassName = "WindowInfo";
    std::string_view typeName() const override { return kClassName; }
    void Deserialize(const nlohmann::json& fields) override;

    WindowType windowType = WindowType::Normal;
    OpenAnimType openAnimType = OpenAnimType::None;
    OpenAnimType closeAnimType = OpenAnimType::None;
    float animTime = 0.3f;
    bool closeOnEmpty = false;
    bool mask = false;
    ink::Vec3 defaultPos{0, 0, 0};
    ink::Vec3 openPos{0, 0, 0};
    int32_t group = 0;
};
