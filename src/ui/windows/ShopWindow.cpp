/*
 * Keeps the shop's cards in step with the records of ShopMgr. Opening the window and both messages
 * end in the same full refresh, which asks the list for one card per record and hands over the
 * records by index. Listening is set up in InitMsg and undone in ClearMsg, so the two must name
 * the same messages and methods.
 */
#include "src/ui/windows/ShopWindow.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "src/framework/Send.h"
#include "src/game/meta/ShopMgr.h"
#include "src/support/Util.h"

void ShopWindow::InitCtrl() {
    btnClose = Util::GetChildControl<ink::Button>(&gameObject(), "btnClose");
    if (!btnClose) ink::Log::Error("ShopWindow: no button at btnClose");
    // The result is not checked: after a failed Init, Show returns no cards and RefreshList has
    // nothing to fill.
    list_.Init(gameObject(), kClassName, "Panel/items", "item");
}

void ShopWindow::OnPreOpen() { RefreshList(); }

void ShopWindow::InitMsg() {
    Send::RegisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack::Of<&ShopWindow::OnUnLockItemSuccess>(this));
    Send::RegisterMsg(SendType::UseItemChange, BroadcastCallBack::Of<&ShopWindow::OnUseItemChange>(this));
    if (btnClose) btnClose->onClick.AddListener(this, &ShopWindow::OnBtnCloseClick);
}

void ShopWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::UnLockItemSuccess, BroadcastCallBack::Of<&ShopWindow::OnUnLockItemSuccess>(this));
    Send::UnregisterMsg(SendType::UseItemChange, BroadcastCallBack::Of<&ShopWindow::OnUseItemChange>(this));
    if (btnClose) btnClose->onClick.RemoveListener(this, &ShopWindow::OnBtnCloseClick);
}

void ShopWindow::RefreshList() {
    const auto& items = ShopMgr::Instance().itemInfoList;
    const std::vector<ink::GameObject*> cards = list_.Show(items.size());
    // The list keeps its cards for the run; a view is made once for each.
    for (size_t i = views_.size(); i < cards.size(); ++i) views_.push_back(std::make_unique<ShopItemView>(*cards[i]));
    // Goes by the number of cards, since Show may return fewer than asked for. Views beyond it
    // stay in views_ with their old record while their card is hidden.
    for (size_t i = 0; i < cards.size(); ++i) views_[i]->SetData(items[i]);
}

void ShopWindow::OnUnLockItemSuccess() { RefreshList(); }
void ShopWindow::OnUseItemChange() { RefreshList(); }
void ShopWindow::OnBtnCloseClick() { CloseWindow(); }
