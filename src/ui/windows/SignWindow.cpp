/*
 * Lists the sign-in records of SignMgr, one view to a record. Opening has SignMgr refresh its
 * records before they are shown, while a SignDayChange message only shows the present ones again.
 * InitMsg and ClearMsg must stay a matching pair, with the same message, method and object.
 */
#include "src/ui/windows/SignWindow.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "src/framework/Send.h"
#include "src/game/meta/SignMgr.h"
#include "src/support/Util.h"

void SignWindow::InitCtrl() {
    btnClose = Util::GetChildControl<ink::Button>(&gameObject(), "btnClose");
    if (!btnClose) ink::Log::Error("SignWindow: no button at btnClose");
    list_.Init(gameObject(), kClassName, "panelDay", "dayPrefab");
}

void SignWindow::OnPreOpen() {
    // Must come first: the call below reads signInfoList, which would otherwise still hold the
    // result of an earlier refresh.
    SignMgr::Instance().RefreshList();
    RefreshList();
}

void SignWindow::InitMsg() {
    Send::RegisterMsg(SendType::SignDayChange, BroadcastCallBack::Of<&SignWindow::OnSignDayChange>(this));
    if (btnClose) btnClose->onClick.AddListener(this, &SignWindow::OnBtnCloseClick);
}

void SignWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::SignDayChange, BroadcastCallBack::Of<&SignWindow::OnSignDayChange>(this));
    if (btnClose) btnClose->onClick.RemoveListener(this, &SignWindow::OnBtnCloseClick);
}

void SignWindow::RefreshList() {
    const auto& days = SignMgr::Instance().signInfoList;
    const std::vector<ink::GameObject*> shown = list_.Show(days.size());
    for (size_t i = views_.size(); i < shown.size(); ++i) views_.push_back(std::make_unique<SignDayView>(*shown[i]));
    // Show may return fewer objects than there are days, so its size bounds the index. For 7 days
    // with 5 views held, the loop above adds 2 and this one fills all 7.
    for (size_t i = 0; i < shown.size(); ++i) views_[i]->SetData(days[i]);
}

void SignWindow::OnSignDayChange() { RefreshList(); }
void SignWindow::OnBtnCloseClick() { CloseWindow(); }
