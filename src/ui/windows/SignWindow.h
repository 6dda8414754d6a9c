#pragma once
// The daily sign-in window: one day view per sign-in record under "panelDay",
// rebuilt on every opening (after the calendar is read again, so a window
// opened after midnight offers the new day) and on SignDayChange; "btnClose"
// closes it. No screen of the game opens it: the window manager does.
#include <memory>
#include <vector>

#include "src/ui/BaseWindowWrapper.h"
#include "src/ui/windows/ShopSignList.h"
#include "src/ui/windows/SignDayView.h"

namespace ink {
class Button;
}

class SignWindow : public BaseWindowWrapper<SignWindow> {
public:
    static constexpr const char* kClassName = "SignWindow";

    ink::Button* btnClose = nullptr;  // "btnClose"

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void RefreshList();
    void OnSignDayChange();
    void OnBtnCloseClick();

private:
    ShopSignList list_;  // "panelDay", template "panelDay/dayPrefab"
    std::vector<std::unique_ptr<SignDayView>> views_;
};
