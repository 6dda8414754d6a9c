#pragma once
// The settings pop-up: only the base window behaviour (it closes on a tap
// beside its panel when its layout asks for that).
#include "src/ui/BaseWindowWrapper.h"

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
public:
    static constexpr const char* kClassName = "SettingWindow";
};
