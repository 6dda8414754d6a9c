/*
 * Shows one sign-in record on a day's card and turns a click into a sign-in. The constructor looks
 * up the parts once; SetData then fills them and lets the record's state decide which of them are
 * on. A click goes to SignMgr and comes back through SetData with the same record.
 */
#include "src/ui/windows/SignDayView.h"

#include <string>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/game/meta/SignMgr.h"
#include "src/support/Util.h"

SignDayView::SignDayView(ink::GameObject& day) : go_(&day) {
    txtDay_ = Util::GetChildControl<ink::Text>(&day, "txtDay");
    txtReward_ = Util::GetChildControl<ink::Text>(&day, "txtReward");
    if (ink::Transform* t = day.transform().Find("imgGet")) imgGet_ = &t->gameObject();
    btnCanGet_ = Util::GetChildControl<ink::Button>(&day, "btnCanGet");
    btnLock_ = Util::GetChildControl<ink::Button>(&day, "btnLock");
    // The listener is bound to `this`, so the view must stay at one address; SignWindow holds it
    // by unique_ptr, which lets its vector grow.
    if (btnCanGet_) btnCanGet_->onClick.AddListener(this, &SignDayView::OnBtnCanGetClick);
    if (btnLock_) btnLock_->onClick.AddListener(this, &SignDayView::OnBtnLockClick);
}

void SignDayView::SetData(std::shared_ptr<SignInfo> info) {
    info_ = std::move(info);
    // Without a record the card keeps its last look, but a click then does nothing.
    if (!info_) return;
    const SignState state = info_->signState;
    if (txtDay_) txtDay_->SetText("Day " + std::to_string(info_->Day()));
    if (txtReward_) txtReward_->SetText(std::to_string(info_->refSign->RewardNum));
    if (imgGet_) imgGet_->SetActive(state == SignState::Signed);
    if (btnCanGet_) btnCanGet_->gameObject().SetActive(state == SignState::CanSign);
    if (btnLock_) btnLock_->gameObject().SetActive(state == SignState::SignLock);
}

void SignDayView::OnBtnCanGetClick() {
    if (!info_) return;
    SignMgr::Instance().TrySign(info_->Day());
    // Drawn again whatever TrySign did, from the record's state as it now stands.
    SetData(info_);
}
