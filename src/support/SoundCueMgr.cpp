/*
 * Turns battle messages into one-shot sounds. ForEachHandler holds the single table of messages
 * and handlers, which both Init and Clear walk. Most handlers just pass a clip name to Cue, which
 * checks the cached music switch and then plays through SoundMgr if there is one. The background
 * loop takes a separate path, ApplyMusicSwitch, which Init calls once after registering.
 */
#include "src/support/SoundCueMgr.h"

#include "engine/audio/AudioSource.h"
#include "engine/store/Store.h"
#include "src/framework/Send.h"
#include "src/game/economy/SettingsMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/SoundMgr.h"

namespace {
// May give null, so both callers test the result and do nothing without a player.
SoundMgr* Player() { return SoundMgr::InstanceIfAny(); }

// Built from the handler and the object alone, so ClearMsg can make the same callback again
// instead of storing what InitMsg registered.
template <auto Handler>
BroadcastCallBack Callback(SoundCueMgr* self) {
    return BroadcastCallBack::Of<Handler>(self);
}

// The messages and the handler each one runs, registered and unregistered as one list.
template <class F>
void ForEachHandler(SoundCueMgr* self, F&& f) {
    f(SendType::CreateSoldier, Callback<&SoundCueMgr::OnCreateSoldier>(self));
    f(SendType::SoldierCountChange, Callback<&SoundCueMgr::OnSoldierCountChange>(self));
    // The four gate messages share one handler and therefore one clip, as do the four blow
    // messages further down.
    f(SendType::ToDouble, Callback<&SoundCueMgr::OnGate>(self));
    f(SendType::ToHalve, Callback<&SoundCueMgr::OnGate>(self));
    f(SendType::Plus, Callback<&SoundCueMgr::OnGate>(self));
    f(SendType::Subtract, Callback<&SoundCueMgr::OnGate>(self));
    f(SendType::AddGold, Callback<&SoundCueMgr::OnAddGold>(self));
    f(SendType::EnemyDown, Callback<&SoundCueMgr::OnBlow>(self));
    f(SendType::SoldierDown, Callback<&SoundCueMgr::OnBlow>(self));
    f(SendType::HitDoor, Callback<&SoundCueMgr::OnBlow>(self));
    f(SendType::HitBoss, Callback<&SoundCueMgr::OnBlow>(self));
    f(SendType::BeHarmed, Callback<&SoundCueMgr::OnBeHarmed>(self));
    f(SendType::SmashFloor, Callback<&SoundCueMgr::OnSmashFloor>(self));
    f(SendType::DoorBroke, Callback<&SoundCueMgr::OnDoorBroke>(self));
    f(SendType::LevelOver, Callback<&SoundCueMgr::OnLevelOver>(self));
}
}  // namespace

void SoundCueMgr::Init() {
    InitMsg();
    ApplyMusicSwitch();
}

void SoundCueMgr::Clear() { ClearMsg(); }

void SoundCueMgr::InitMsg() {
    ForEachHandler(this, [](SendType type, BroadcastCallBack cb) { Send::RegisterMsg(type, cb); });
}

void SoundCueMgr::ClearMsg() {
    ForEachHandler(this, [](SendType type, BroadcastCallBack cb) { Send::UnregisterMsg(type, cb); });
}

void SoundCueMgr::ApplyMusicSwitch() {
    SoundMgr* player = Player();
    if (!player) return;
    ink::AudioSource* music = player->bgSource();
    if (!SettingsMgr::Instance().OpenMusic()) {
        music->Stop();
        return;
    }
    // Music that is already playing is left alone, so a repeated call does not start the tune
    // again from its beginning.
    if (!music->isPlaying()) player->PlayMusic(MUSIC);
}

bool SoundCueMgr::MusicOn() {
    const uint64_t changes = ink::Store::changes();
    // Any write to the store, not just one to this switch, causes one fresh read. The stored count
    // starts at the largest 64-bit value, so the first call reads the setting instead of trusting
    // the default.
    if (musicReadAt_ != changes) {
        musicOn_ = SettingsMgr::Instance().OpenMusic();
        musicReadAt_ = changes;
    }
    return musicOn_;
}

void SoundCueMgr::Cue(const char* name) {
    if (!MusicOn()) return;
    if (SoundMgr* player = Player()) player->PlaySound(name);
}

void SoundCueMgr::OnCreateSoldier(MsgArgs) { Cue(STROKE); }

void SoundCueMgr::OnSoldierCountChange(MsgArgs args) {
    const int count = ArgInt(args, 0);
    if (count > lastSoldierCount_) Cue(SPAWN);
    // Stored after falls as well, so each message is compared with the one before it: 5 to 8 cues
    // once, 8 to 6 is silent, and 6 to 7 cues again.
    lastSoldierCount_ = count;
}

void SoundCueMgr::OnGate(MsgArgs) { Cue(GATE); }
void SoundCueMgr::OnAddGold(MsgArgs) { Cue(COIN); }
void SoundCueMgr::OnBlow(MsgArgs) { Cue(HIT); }
void SoundCueMgr::OnBeHarmed(MsgArgs) { Cue(KING_HURT); }
void SoundCueMgr::OnSmashFloor(MsgArgs) { Cue(SMASH); }
void SoundCueMgr::OnDoorBroke(MsgArgs) { Cue(DOOR); }

void SoundCueMgr::OnLevelOver(MsgArgs) {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    // Without a current level the result counts as lost and the LOSE clip plays.
    Cue(level && level->IsSucceed() ? WIN : LOSE);
}
