/*
 * Links the guide messages to a per-frame press check, with isInGuide as the gate: OnFirstGuide
 * sets it, and m_Update ignores presses until then.
 */
#include "src/ui/GuideMgr.h"

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "src/framework/Send.h"

void GuideMgr::InitMsg() {
    isInGuide = false;
    Send::RegisterMsg(SendType::FirstGuide, BroadcastCallBack::Of<&GuideMgr::OnFirstGuide>(this));
    Send::RegisterMsg(SendType::GuideReplay, BroadcastCallBack::Of<&GuideMgr::OnGuideReplay>(this));
}

void GuideMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::FirstGuide, BroadcastCallBack::Of<&GuideMgr::OnFirstGuide>(this));
    Send::UnregisterMsg(SendType::GuideReplay, BroadcastCallBack::Of<&GuideMgr::OnGuideReplay>(this));
}

void GuideMgr::OnFirstGuide() {
    isInGuide = true;
    FirstGuide();
}

void GuideMgr::FirstGuide() {
    // Time stops before the message is sent, so whatever handles HandMove already sees scale 0.
    ink::Time::SetTimeScale(0.0f);
    Send::SendMsg(SendType::HandMove);
}

void GuideMgr::GuideOver() { Send::SendMsg(SendType::ClearHand); }

void GuideMgr::m_Update() {
    if (isInGuide && ink::Input::GetMouseButtonDown(0)) GuideOver();
}
