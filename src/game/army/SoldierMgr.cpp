#include "src/game/army/SoldierMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/DelayProxy.h"

namespace {
// Keeps `p` alive until the next frame: a view dropped inside a message
// delivery may still be called by that delivery's snapshot.
template <class T>
void ReleaseNextFrame(std::shared_ptr<T> p) {
    if (!p) return;
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([p = std::move(p)] {}, 0.0f));
}
}  // namespace

void SoldierMgr::Init() {
    m_mtrArmy = ink::Resources::Load<ink::Material>(ARMY_MATERIAL);
    if (!m_mtrArmy) ink::Log::Error(std::string("SoldierMgr: the material \"") + ARMY_MATERIAL + "\" is missing");
    CameraCtrl::SetPhaseSource([] { return SoldierMgr::Instance().curPhase(); });
    InitMsg();
}

void SoldierMgr::InitMsg() {
    Send::RegisterMsg(SendType::AddSoldierCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnAddSoldierCreatePos>(this));
    Send::RegisterMsg(SendType::ClearCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnClearCreatePos>(this));
    Send::RegisterMsg(SendType::CreateTruncation, BroadcastCallBack::Of<&SoldierMgr::OnCreateTruncation>(this));
    Send::RegisterMsg(SendType::KingExplored, BroadcastCallBack::Of<&SoldierMgr::OnKingExplored>(this));
    Send::RegisterMsg(SendType::NextPhase, BroadcastCallBack::Of<&SoldierMgr::OnNextPhase>(this));
}

void SoldierMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::AddSoldierCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnAddSoldierCreatePos>(this));
    Send::UnregisterMsg(SendType::ClearCreatePos, BroadcastCallBack::Of<&SoldierMgr::OnClearCreatePos>(this));
    Send::UnregisterMsg(SendType::CreateTruncation, BroadcastCallBack::Of<&SoldierMgr::OnCreateTruncation>(this));
    Send::UnregisterMsg(SendType::KingExplored, BroadcastCallBack::Of<&SoldierMgr::OnKingExplored>(this));
    Send::UnregisterMsg(SendType::NextPhase, BroadcastCallBack::Of<&SoldierMgr::OnNextPhase>(this));
}

void SoldierMgr::Refresh() {
    ++levelGeneration;
    finalBatchDone = false;
    m_phase = LevelMgr::Instance().Level() > 2 ? 3 : 2;
    m_curPhase = 1;

    DropKing();
    LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    ink::GameObject* layout = info ? info->ItemGO() : nullptr;
    ink::Transform* kingTF = layout ? layout->transform().Find(KING_PATH) : nullptr;
    if (kingTF)
        kingItem = KingItemView::Create(&kingTF->gameObject());
    else if (layout)
        ink::Log::Error("SoldierMgr: the level layout \"" + layout->name() + "\" has no \"" + KING_PATH + "\"");

    SetCurSoldierCount(0);
    soldierCreatePosList.clear();
}

void SoldierMgr::SetCurSoldierCount(int value) {
    m_curSoldierCount = value;
    Send::SendMsg(SendType::SoldierCountChange, {MsgArg{value}});
}

SodierView* SoldierMgr::GetItem(const ink::GameObject* go) const { return GetItemPtr(go).get(); }

std::shared_ptr<SodierView> SoldierMgr::GetItemPtr(const ink::GameObject* go) const {
    if (!go) return nullptr;
    for (const auto& item : itemList)
        if (item && item->ItemGO() == go) return item;
    return nullptr;
}

int SoldierMgr::GetLineIndex(int n) const {
    auto it = m_posDic.find(n);
    return it == m_posDic.end() ? 0 : it->second;
}

bool SoldierMgr::LevelIsOver() const {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    return level && level->IsOver;
}

void SoldierMgr::OnAddSoldierCreatePos(MsgArgs args) {
    const ink::Vec3 p = ArgVec3(args, 0);
    const int pointCount = ArgInt(args, 1);
    for (const ink::Vec3& q : soldierCreatePosList)
        if (ink::math::Distance(q, p) < MIN_SPAWN_GAP) return;
    soldierCreatePosList.push_back(p);
    const int n = static_cast<int>(soldierCreatePosList.size());
    m_posDic.try_emplace(n, pointCount);
    Send::SendMsg(SendType::AddLinePoint, {MsgArg{p}, MsgArg{n}});
}

void SoldierMgr::OnClearCreatePos() {
    soldierCreatePosList.clear();
    m_posDic.clear();
}

void SoldierMgr::OnCreateTruncation(MsgArgs args) {
    const int k = ArgInt(args, 0);
    if (k >= 0 && k < static_cast<int>(soldierCreatePosList.size()))
        soldierCreatePosList.resize(static_cast<size_t>(k));
    else
        soldierCreatePosList.clear();
}

void SoldierMgr::OnNextPhase(MsgArgs args) {
    const int p = ArgInt(args, 0);
    if (p == m_curPhase || LevelIsOver()) return;
    ++m_curPhase;
    Send::SendMsg(SendType::ToNextPhase);
}

void SoldierMgr::DropKing() {
    if (!kingItem) return;
    kingItem->Clear();
    ReleaseNextFrame(std::move(kingItem));
    kingItem.reset();
}

void SoldierMgr::OnKingExplored() { DropKing(); }
