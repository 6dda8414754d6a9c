#pragma once
// The main screen: its start button opens the battle screen and switches the
// game to the battle state.
#include "src/ui/BaseWindowWrapper.h"

namespace ink {
class Button;
}

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
    static constexpr const char* kClassName = "MainWindow";

    ink::Button* btnStart = nullptr;  // "Root/btnStart"

    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnBtnStartClick();
};
