#pragma once
// The first-play guide: the first-play layout posts FirstGuide, which freezes
// scaled time and has the battle screen move its hand across the screen; every
// finished pass (GuideReplay) freezes time again and starts the next one, until
// the player touches the screen during a battle. From then on every touch in a
// battle posts ClearHand (the hand is already hidden; time scale back to 1).
//
// Start-up calls InitMsg once per run; the frame driver calls m_Update in every
// battle frame, right after the line drawing, so a first touch on a start point
// both begins a stroke and ends the guide in that frame.
#include "src/framework/Singleton.h"

class GuideMgr : public Singleton<GuideMgr> {
public:
    static constexpr const char* kClassName = "GuideMgr";

    void Init() { InitMsg(); }
    // Registers FirstGuide and GuideReplay; a run begins with the guide unseen.
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }

    // Time scale 0, then HandMove.
    void FirstGuide();
    // ClearHand.
    void GuideOver();
    // A touch that went down this frame ends the guide once it has been started.
    void m_Update();

    void OnFirstGuide();
    void OnGuideReplay() { FirstGuide(); }

    // The guide has been started in this run; never cleared within the run.
    bool isInGuide = false;
};
