// The game's sound cues in the running game: each battle moment plays its clip,
// the music loops from the start, and the stored music switch silences both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/store/Store.h"
#include "src/framework/Send.h"
#include "src/game/economy/SettingsMgr.h"
#include "src/support/SoundCueMgr.h"
#include "src/support/SoundMgr.h"
#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;

bool Played(const char* clip) { return SoundMgr::Instance()->LastPlayedAt(clip) >= 0; }

struct CueCase {
    const char* name;
    SendType message;
    MsgArg arg;
    const char* clip;
};

TEST(SoundCues, EachBattleMomentPlaysItsClipOnce) {
    const CueCase cases[] = {
        {"stroke released", SendType::CreateSoldier, {}, SoundCueMgr::STROKE},
        {"soldier spawned", SendType::SoldierCountChange, MsgArg{3}, SoundCueMgr::SPAWN},
        {"doubling gate", SendType::ToDouble, {}, SoundCueMgr::GATE},
        {"coin", SendType::AddGold, MsgArg{1}, SoundCueMgr::COIN},
        {"blow", SendType::HitDoor, MsgArg{1.0f}, SoundCueMgr::HIT},
        {"king hurt", SendType::BeHarmed, MsgArg{1.0f}, SoundCueMgr::KING_HURT},
        {"boss smash", SendType::SmashFloor, {}, SoundCueMgr::SMASH},
        {"door broken", SendType::DoorBroke, {}, SoundCueMgr::DOOR},
    };
    GameHarness game;
    game.Step();
    for (const CueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Played(c.clip));
        const int before = SoundMgr::Instance()->soundSource()->playCount();
        if (std::holds_alternative<std::monostate>(c.arg))
            Send::SendMsg(c.message);
        else
            Send::SendMsg(c.message, {c.arg});
        EXPECT_TRUE(Played(c.clip));
        EXPECT_EQ(SoundMgr::Instance()->soundSource()->playCount(), before + 1);
    }
}

TEST(SoundCues, OnlyARiseOfTheSoldierCountIsASpawn) {
    GameHarness game;
    game.Step();
    Send::SendMsg(SendType::SoldierCountChange, {MsgArg{0}});
    EXPECT_FALSE(Played(SoundCueMgr::SPAWN));
    Send::SendMsg(SendType::SoldierCountChange, {MsgArg{2}});
    EXPECT_TRUE(Played(SoundCueMgr::SPAWN));
}

TEST(SoundCues, TheMusicLoopsFromStartUp) {
    GameHarness game;
    game.Step();
    ink::AudioSource* music = SoundMgr::Instance()->bgSource();
    ASSERT_NE(music->clip, nullptr);
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(SoundMgr::Instance()->GetMusicLength(), 10.0f);
}

TEST(SoundCues, TheStoredMusicSwitchSilencesMusicAndCues) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("inklegion-soundcue-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(ink::Store::Open(dir));
    ink::Store::SetInt("OpenMusic", 0);
    ink::Store::Close();
    {
        GameHarness::Options options;
        options.dataDir = dir;
        GameHarness game(options);
        game.Step();
        EXPECT_FALSE(SoundMgr::Instance()->bgSource()->isPlaying());
        Send::SendMsg(SendType::AddGold, {MsgArg{1}});
        EXPECT_FALSE(Played(SoundCueMgr::COIN));
    }
    std::filesystem::remove_all(dir);
}

// The switch is kept between cues: a write to the store in mid-game (the
// settings page, or the store written behind the settings' back) takes effect
// at the very next cue, both ways. (A clip plays at most once in a short
// while, so each step cues another one.)
TEST(SoundCues, AMidGameSwitchTakesEffectAtTheNextCue) {
    GameHarness game;
    game.Step();
    Send::SendMsg(SendType::AddGold, {MsgArg{1}});
    EXPECT_TRUE(Played(SoundCueMgr::COIN));
    SettingsMgr::Instance().SetOpenMusic(false);
    Send::SendMsg(SendType::ToDouble);
    EXPECT_FALSE(Played(SoundCueMgr::GATE));
    ink::Store::SetInt("OpenMusic", 1);
    Send::SendMsg(SendType::ToDouble);
    EXPECT_TRUE(Played(SoundCueMgr::GATE));
    ink::Store::SetInt("OpenMusic", 0);
    Send::SendMsg(SendType::CreateSoldier);
    EXPECT_FALSE(Played(SoundCueMgr::STROKE));
    ink::Store::DeleteAll();  // unset: on by default
    Send::SendMsg(SendType::CreateSoldier);
    EXPECT_TRUE(Played(SoundCueMgr::STROKE));
}

}  // namespace
