#pragma once
// The user-interface root of the scene: the four layer canvases windows are
// placed on. Only one lives at a time (Instance); it survives scene loads, and a
// second root destroys itself on creation.
//
// Template fields ("UIRootTwoD"): "normalCanvas", "modalCanvas", "tipCanvas",
// "systemCanvas": the names (or paths) of the canvas objects under the root.
#include <string>

#include "engine/scene/Component.h"
#include "src/ui/WindowTypes.h"

namespace ink {
class Transform;
}

class UIRootTwoD : public ink::Component {
public:
    static constexpr const char* kClassName = "UIRootTwoD";
    std::string_view typeName() const override { return kClassName; }
    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    void OnDestroy() override;

    static UIRootTwoD* Instance() { return instance_; }

    ink::Transform* normalCanvas = nullptr;
    ink::Transform* modalCanvas = nullptr;
    ink::Transform* tipCanvas = nullptr;
    ink::Transform* systemCanvas = nullptr;

    // Parents the window under the canvas of its type, keeping its local values;
    // a type without a canvas (or an unset canvas) leaves it where it is.
    void SortWindow(ink::Transform& window, WindowType type);

private:
    static inline UIRootTwoD* instance_ = nullptr;
    std::string normalName_, modalName_, tipName_, systemName_;
};
