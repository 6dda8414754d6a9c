#include "src/ui/windows/BattleWindow.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/framework/Send.h"
#include "src/support/Util.h"

namespace {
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

// The enemy and soldier counts are not read here yet: they come from the enemy
// and soldier managers' current counts, which the counters show once those
// managers post their first change.
void BattleWindow::OnOpen() {
    ShowPanels(true, true);
    if (imgKingHP) imgKingHP->SetFillAmount(1.0f);
    if (txtGold) txtGold->SetText("0");
}

void BattleWindow::ShowPanels(bool counts, bool kingHP) {
    SetActive(kingHPGO, kingHP);
    SetActive(soldierCountGO, counts);
    SetActive(enemyCountGO, counts);
}

void BattleWindow::InitMsg() {
    Send::RegisterMsg(SendType::EnemyCountChange, BroadcastCallBack::Of<&BattleWindow::OnEnemyCountChange>(this));
    Send::RegisterMsg(SendType::SoldierCountChange, BroadcastCallBack::Of<&BattleWindow::OnSoldierCountChange>(this));
    Send::RegisterMsg(SendType::KingHPChange, BroadcastCallBack::Of<&BattleWindow::OnKingHPChange>(this));
    Send::RegisterMsg(SendType::HideUI, BroadcastCallBack::Of<&BattleWindow::OnHideUI>(this));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of<&BattleWindow::OnGoldChange>(this));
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
    Send::UnregisterMsg(SendType::ToNextPhase, BroadcastCallBack::Of<&BattleWindow::OnToNextPhase>(this));
    Send::UnregisterMsg(SendType::MoveOver, BroadcastCallBack::Of<&BattleWindow::OnMoveOver>(this));
    Send::UnregisterMsg(SendType::ShowKingHP, BroadcastCallBack::Of<&BattleWindow::OnShowKingHP>(this));
}

void BattleWindow::OnEnemyCountChange(MsgArgs args) { SetCount(txtEnemyCount, ArgInt(args, 0)); }
void BattleWindow::OnSoldierCountChange(MsgArgs args) { SetCount(txtSoldierCount, ArgInt(args, 0)); }
void BattleWindow::OnKingHPChange(MsgArgs args) {
    if (imgKingHP) imgKingHP->SetFillAmount(ArgFloat(args, 0));
}
void BattleWindow::OnGoldChange(MsgArgs args) { SetCount(txtGold, ArgInt(args, 1)); }
void BattleWindow::OnHideUI() { ShowPanels(false, false); }
void BattleWindow::OnToNextPhase() { OnHideUI(); }

// Shows the counters again once the camera has reached the next phase. The
// enemy count is brought up to the new wave's size by the enemy manager's list,
// which does not exist yet; until then the last EnemyCountChange stays shown.
void BattleWindow::OnMoveOver() {
    SetActive(soldierCountGO, true);
    SetActive(enemyCountGO, true);
}

void BattleWindow::OnShowKingHP() { SetActive(kingHPGO, true); }
