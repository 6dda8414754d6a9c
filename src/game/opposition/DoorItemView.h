#pragma once
// The door between the last wave and the houses: soldiers' blows (HitDoor) wear
// it down; at 0 hit points it bursts into the ready-made pieces of the layout
// (its sibling named after it with "_root" appended), which sends the army to
// rob the houses and moves the camera on.
//
// Made by the enemy manager on every level load on the layout's "Door" child;
// dropped (Clear) when it bursts and when the level is cleared. Clear destroys
// the intact door (it belongs to the level, not to the pool) and unregisters
// HitDoor; Clear twice does nothing.
#include <memory>

#include "src/framework/MsgReceiver.h"
#include "engine/scene/GameObject.h"
#include "src/framework/MsgArg.h"

class DoorItemView : public std::enable_shared_from_this<DoorItemView>, public MsgReceiver {
public:
    static constexpr const char* kClassName = "DoorItemView";
    static constexpr float MAX_HP = 6.0f;
    static constexpr float EXPLOSION_FORCE = 50.0f;
    static constexpr float EXPLOSION_RADIUS = 10.0f;
    static constexpr float PIECES_TIME = 1.5f;  // the pieces vanish this long after the burst
    static constexpr const char* PIECES_SUFFIX = "_root";

    static std::shared_ptr<DoorItemView> Create(ink::GameObject* go);

    DoorItemView(const DoorItemView&) = delete;
    DoorItemView& operator=(const DoorItemView&) = delete;
    ~DoorItemView();

    void Clear();
    // The burst: pieces shown and blown apart, DoorExplored, KingExplored,
    // CameraMove, HideUI.
    void DoorExplore();

    ink::GameObject* ItemGO() const { return itemGO_.get(); }
    float HP = MAX_HP;
    bool IsCleared() const { return cleared_; }

    void OnHitDoor(MsgArgs args);

private:
    DoorItemView() = default;

    ink::Ref<ink::GameObject> itemGO_;
    bool cleared_ = false;
};
