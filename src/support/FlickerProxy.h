#pragma once
// Fades the text of its object in and out: alpha |sin(t * 1.5)|, a period of
// pi / 1.5 (about 2.09 s), from fully clear each time it is enabled.
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

class FlickerProxy : public ink::Component {
public:
    static constexpr const char* kClassName = "FlickerProxy";
    static constexpr float SHAKE_RATE = 1.5f;  // radians of the sine per second
    std::string_view typeName() const override { return kClassName; }

    void Start() override;
    void OnEnable() override { timer = 0; }
    void Update() override;

private:
    ink::Ref<ink::Text> txt;
    float timer = 0;
};
