/*
 * Drives the battle counters, the king's bar and the guide hand. InitCtrl looks up the parts,
 * OnOpen gives them starting values, and the handlers registered in InitMsg change them from then
 * on until ClearMsg removes them. A part missing from the layout is logged at lookup and left
 * null; every later use checks for null, so the rest of the screen keeps working.
 */
#include "src/ui/windows/BattleWindow.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/Util.h"

namespace {
// Finds a plain object by its path below the window; Control does the same for a typed component.
// Both return null after logging, and the callers store that null.
ink::GameObject* ChildObject(ink::GameObject& window, std::string_view path) {
    ink::Transform* t = window.transform().Find(path);
    if (!t) ink::Log::Error("BattleWindow: no object at " + std::string(path));
    return t ? &t->gameObject() : nullptr;
}
template <class T>
T* Control(ink::GameObject& window, std::string_view path) {
    T* c = Util::GetChildControl<T>(&window, path);
    if (!c) ink::Log::Error("BattleWindow: no control at " + std::string(path));
    return c;
}
void SetCount(ink::Text* text, int value) {
    if (text) text->SetText(std::to_string(value));
}
void SetActive(ink::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

// The paths must match the window's template. "imgKingHP" is looked up twice: as an Image to set
// its fill, and as an object to show or hide it.
void BattleWindow::InitCtrl() {
    ink::GameObject& w = gameObject();
    handGO = ChildObject(w, "hand");
    txtSoldierCount = Control<ink::Text>(w, "imgSoldier/txtSoldierCount");
    txtEnemyCount = Control<ink::Text>(w, "imgEnemy/txtEnemyCount");
    imgKingHP = Control<ink::Image>(w, "imgKingHP");
    enemyCountGO = ChildObject(w, "imgEnemy");
    soldierCountGO = ChildObject(w, "imgSoldier");
    kingHPGO = ChildObject(w, "imgKingHP");
    txtGold = Control<ink::Text>(w, "fraction/txtGold");
}

// Messages report changes only, so the present counts are fetched from the managers here. The bar
// starts full and the gold at 0, whatever the previous battle left in them.
void BattleWindow::OnOpen() {
    ShowPanels(true, true);
    SetCount(txtEnemyCount, EnemyMgr::Instance().CurEnemyCount());
    SetCount(txtSoldierCount, SoldierMgr::Instance().CurSoldierCount());
    if (imgKingHP) imgKingHP->SetFillAmount(1.0f);
    if (txtGold) txtGold->SetText("0");
}

// The count texts are children of the two count panels and disappear with them. The gold text lies
// under "fraction", so it stays visible when the panels are hidden.
void BattleWindow::ShowPanels(bool counts, bool kingHP) {
    SetActive(kingHPGO, kingHP);
    SetActive(soldierCountGO, counts);
    SetActive(enemyCountGO, counts);
}

// Each handler is bound to this object. Every registration here needs its twin in ClearMsg with
// the same message type and method; otherwise the handler would stay registered after the window
// closes.
void BattleWindow::InitMsg() {
    Send::RegisterMsg(SendType::EnemyCountChange, BroadcastCallBack::Of<&BattleWindow::OnEnemyCountChange>(this));
    Send::RegisterMsg(SendType::SoldierCountChange, BroadcastCallBack::Of<&BattleWindow::OnSoldierCountChange>(this));
    Send::RegisterMsg(SendType::KingHPChange, BroadcastCallBack::Of<&BattleWindow::OnKingHPChange>(this));
    Send::RegisterMsg(SendType::HideUI, BroadcastCallBack::Of<&BattleWindow::OnHideUI>(this));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&BattleWindow::OnGoldChange>(this));
    Send::RegisterMsg(SendType::HandMove, BroadcastCallBack::Of<&BattleWindow::OnHandMove>(this));
    Send::RegisterMsg(SendType::ClearHand, BroadcastCallBack::Of<&BattleWindow::OnClearHand>(this));
    Send::RegisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&BattleWindow::OnToNextPhase>(this));
    Send::RegisterMsg(SendType::MoveOver, BroadcastCallBack::Of<&BattleWindow::OnMoveOver>(this));
    Send::RegisterMsg(SendType::ShowKingHP, BroadcastCallBack::Of<&BattleWindow::OnShowKingHP>(this));
}

void BattleWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::EnemyCountChange, BroadcastCallBack::Of<&BattleWindow::OnEnemyCountChange>(this));
    Send::UnregisterMsg(SendType::SoldierCountChange,
                        BroadcastCallBack::Of<&BattleWindow::OnSoldierCountChange>(this));
    Send::UnregisterMsg(SendType::KingHPChange, BroadcastCallBack::Of<&BattleWindow::OnKingHPChange>(this));
    Send::UnregisterMsg(SendType::HideUI, BroadcastCallBack::Of<&BattleWindow::OnHideUI>(this));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&BattleWindow::OnGoldChange>(this));
    Send::UnregisterMsg(SendType::HandMove, BroadcastCallBack::Of<&BattleWindow::OnHandMove>(this));
    Send::UnregisterMsg(SendType::ClearHand, BroadcastCallBack::Of<&BattleWindow::OnClearHand>(this));
    Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&BattleWindow::OnToNextPhase>(this));
    Send::UnregisterMsg(SendType::MoveOver, BroadcastCallBack::Of<&BattleWindow::OnMoveOver>(this));
    Send::UnregisterMsg(SendType::ShowKingHP, BroadcastCallBack::Of<&BattleWindow::OnShowKingHP>(this));
}

void BattleWindow::OnEnemyCountChange(MsgArgs args) { SetCount(txtEnemyCount, ArgInt(args, 0)); }
void BattleWindow::OnSoldierCountChange(MsgArgs args) { SetCount(txtSoldierCount, ArgInt(args, 0)); }
// The argument is used directly as the bar's fill, where 1 is full, so it must be a fraction and
// not a number of health points.
void BattleWindow::OnKingHPChange(MsgArgs args) {
    if (imgKingHP) imgKingHP->SetFillAmount(ArgFloat(args, 0));
}
// The number to show is the second argument (index 1), unlike the two count messages, which carry
// theirs at index 0.
void BattleWindow::OnGoldChange(MsgArgs args) { SetCount(txtGold, ArgInt(args, 1)); }
void BattleWindow::OnHideUI() { ShowPanels(false, false); }
// Hides the king's bar along with the counters. OnMoveOver brings back only the counters; the bar
// stays hidden until ShowKingHP arrives or the window opens again.
void BattleWindow::OnToNextPhase() { OnHideUI(); }

// Shows the counters again once the camera has reached the next phase, with
// the new wave's size: spawning a wave posts no EnemyCountChange.
void BattleWindow::OnMoveOver() {
    SetActive(soldierCountGO, true);
    SetActive(enemyCountGO, true);
    // Uses the size of the enemy list, while OnOpen asks for CurEnemyCount.
    SetCount(txtEnemyCount, static_cast<int>(EnemyMgr::Instance().ItemList().size()));
}

void BattleWindow::OnShowKingHP() { SetActive(kingHPGO, true); }

void BattleWindow::OnHandMove() {
    // Without a hand object no move starts, so no GuideReplay is posted either.
    if (!handGO) return;
    handGO->SetActive(true);
    moveTweener.Kill();  // a pass still running is replaced, never completed twice
    // The tween is given only its target, so the hand must be put at the start first; otherwise a
    // repeated pass would begin wherever the last one stopped. Both places have z = 100, so only x
    // and y change: from (-1, -2.6) to (1.7, -1.4).
    handGO->transform().SetPosition(HAND_FROM);
    // SetUpdate(true) makes the tween run on unscaled time, without which the hand would stand
    // still at time scale 0. The completion callback captures nothing, so it does not depend on
    // this window.
    moveTweener = ink::Tweens::Move(handGO->transform(), HAND_TO, HAND_MOVE_TIME)
                      .SetEase(ink::Ease::InOutSine)
                      .SetUpdate(true)
                      .OnComplete([] { Send::SendMsg(SendType::GuideReplay); });
}

void BattleWindow::OnClearHand() {
    SetActive(handGO, false);
    if (moveTweener) moveTweener.Kill(false);
    // Done even when there is no hand or no move was running, so that a game frozen for the guide
    // resumes in any case.
    ink::Time::SetTimeScale(1.0f);
}
