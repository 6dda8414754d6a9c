#pragma once
// The game's sound cues: listens to the battle's messages and plays the matching
// clip through SoundMgr (a stroke released, a soldier spawned, a gate or a coin
// touched, a blow, the king hurt, the boss's smash, the door breaking, the level
// won or lost), and keeps the background music loop going.
//
// The player's music switch ("OpenMusic") follows the store: a change takes
// effect at the next cue (the switch is read again once the store has been
// written), and off silences the music and the cues.
//
// It registers after every game manager (the last start-up step before the main
// state), so its handlers run after the game's own and never change their order.
#include <cstdint>

#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"

class SoundCueMgr : public Singleton<SoundCueMgr> {
public:
    static constexpr const char* kClassName = "SoundCueMgr";

    // Clip names under "Sound/".
    static constexpr const char* MUSIC = "bgm";
    static constexpr const char* STROKE = "stroke";
    static constexpr const char* SPAWN = "spawn";
    static constexpr const char* GATE = "gate";
    static constexpr const char* COIN = "coin";
    static constexpr const char* HIT = "hit";
    static constexpr const char* KING_HURT = "kinghurt";
    static constexpr const char* SMASH = "smash";
    static constexpr const char* DOOR = "door";
    static constexpr const char* WIN = "win";
    static constexpr const char* LOSE = "lose";

    // Start-up: registers the handlers and starts the music when it is switched on.
    void Init();
    void Clear();

    // Starts or stops the music loop to match the stored switch.
    void ApplyMusicSwitch();

    void OnCreateSoldier(MsgArgs args);
    void OnSoldierCountChange(MsgArgs args);
    void OnGate(MsgArgs args);
    void OnAddGold(MsgArgs args);
    void OnBlow(MsgArgs args);
    void OnBeHarmed(MsgArgs args);
    void OnSmashFloor(MsgArgs args);
    void OnDoorBroke(MsgArgs args);
    void OnLevelOver(MsgArgs args);

private:
    void InitMsg();
    void ClearMsg();
    void Cue(const char* name);
    // The stored music switch, read again only after a write to the store.
    bool MusicOn();

    int lastSoldierCount_ = 0;  // a spawn is a rise of the shown count
    bool musicOn_ = true;
    uint64_t musicReadAt_ = ~uint64_t{0};  // the store's change count musicOn_ was read at
};
