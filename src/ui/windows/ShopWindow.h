#pragma once
// The shop window: one card per shop record, rebuilt on every opening and
// whenever an item is unlocked or put in use while it is open; "btnClose"
// closes it. No screen of the game opens it: the window manager does
// (WindowMgr::OpenWindow<ShopWindow>(), or an input-script "open" step).
#include <memory>
#include <vector>

#include "src/framework/MsgArg.h"
#include "src/ui/BaseWindowWrapper.h"
#include "src/ui/windows/ShopItemView.h"
#include "src/ui/windows/ShopSignList.h"

namespace ink {
class Button;
}

class ShopWindow : public BaseWindowWrapper<ShopWindow> {
public:
    static constexpr const char* kClassName = "ShopWindow";

    ink::Button* btnClose = nullptr;  // "btnClose"

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    // Shows one card per shop record, in the shop's order.
    void RefreshList();
    void OnUnLockItemSuccess();
    void OnUseItemChange();
    void OnBtnCloseClick();

    const std::vector<std::unique_ptr<ShopItemView>>& itemViews() const { return views_; }

private:
    ShopSignList list_;  // "Panel/items", template "Panel/items/item"
    std::vector<std::unique_ptr<ShopItemView>> views_;
};
