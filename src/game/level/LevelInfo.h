#pragma once
// The state of the level being played: its layout copy and its outcome so far.
// A level starts as won; only the loss paths call SetSucceed(false) and set
// IsOver, which stops the frame driver and the battle handlers. A won level
// keeps IsOver false: the GameOver state alone stops the battle then.
#include "engine/scene/GameObject.h"

class LevelInfo {
public:
    // Puts `itemGO` under `parentTF` keeping its world placement (no parent
    // when `parentTF` is null).
    LevelInfo(ink::GameObject* itemGO, ink::Transform* parentTF);

    // The layout copy; nullptr once it has been destroyed.
    ink::GameObject* ItemGO() const { return itemGO_.get(); }

    bool IsSucceed() const { return isSucceed_; }
    void SetSucceed(bool succeed) { isSucceed_ = succeed; }

    bool IsOver = false;

private:
    ink::Ref<ink::GameObject> itemGO_;
    bool isSucceed_ = true;
};
