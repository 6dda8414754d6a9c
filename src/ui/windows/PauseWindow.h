#pragma once
// The pause pop-up: only the base window behaviour.
#include "src/ui/BaseWindowWrapper.h"

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
public:
    static constexpr const char* kClassName = "PauseWindow";
};
