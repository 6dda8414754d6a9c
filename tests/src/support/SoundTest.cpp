/*
 * Drives the sound manager through a bare engine, with no game around it, and reads the results
 * from the two audio sources it owns, one for music and one for effects. Asset lookups resolve
 * under the test data root, so "beep" is found there while "gone" and "missing" are not. Time
 * passes only through Run, which makes the cooldown exact to the frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "src/support/SoundMgr.h"

namespace {
struct SoundMgrTest : ::testing::Test {
    void SetUp() override { ink::Resources::SetRoot(INK_TEST_DATA); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(1.0f / 60);
    }
    ink::Engine engine;
};
}  // namespace

// The children are looked up after one frame has run. The host stands at x = 3, so a music child
// whose world position is also (3, 0, 0) has no offset of its own.
TEST_F(SoundMgrTest, OnStartItMakesAMusicAndASoundChildAtItsOrigin) {
    ink::GameObject* host = ink::GameObject::Create("host");
    host->transform().SetPosition(ink::Vec3(3, 0, 0));
    host->AddComponent<SoundMgr>();
    Run(1);
    ink::Transform* music = host->transform().Find("musicBg");
    ink::Transform* sound = host->transform().Find("soundGo");
    ASSERT_TRUE(music && sound);
    EXPECT_EQ(music->position(), ink::Vec3(3, 0, 0));
    ASSERT_NE(music->gameObject().GetComponent<ink::AudioSource>(), nullptr);
    EXPECT_TRUE(music->gameObject().GetComponent<ink::AudioSource>()->loop);
    EXPECT_NE(sound->gameObject().GetComponent<ink::AudioSource>(), nullptr);
}

TEST_F(SoundMgrTest, TheSameSoundPlaysAtMostOncePerCooldown) {
    SoundMgr* mgr = SoundMgr::Instance();
    mgr->PlaySound("beep");
    Run(3);  // 0.05 s
    mgr->PlaySound("beep");
    // Three frames are 0.05 s, still inside the cooldown, so the count stays at one.
    EXPECT_EQ(mgr->soundSource()->playCount(), 1);
    Run(4);  // 0.117 s since the first
    mgr->PlaySound("beep");
    EXPECT_EQ(mgr->soundSource()->playCount(), 2);

    // A missing clip plays nothing, but still starts its cooldown.
    ink::LogCapture log;
    mgr->PlaySound("gone");
    mgr->PlaySound("gone");
    // Two calls but one error: the second returned on the cooldown before it tried to load the
    // clip again.
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "Failed Load_Music from Sound/gone"));
    EXPECT_EQ(mgr->soundSource()->playCount(), 2);
}

TEST_F(SoundMgrTest, MusicPlaysItsClipAndVolumesCloseToZero) {
    SoundMgr* mgr = SoundMgr::Instance();
    mgr->PlayMusic("beep");
    EXPECT_TRUE(mgr->bgSource()->isPlaying());
    EXPECT_NEAR(mgr->GetMusicLength(), 0.1f, 1e-4f);
    // A failed load must leave the current clip in place.
    mgr->PlayMusic("missing");
    EXPECT_EQ(mgr->bgSource()->clip->name(), "beep");
    // The flag wins over the number: with true the volume becomes 0 whatever value is passed, with
    // false the 0.7 is used.
    mgr->SetMusicVol(0.7f, false);
    mgr->SetSoundVo(0.7f, true);
    EXPECT_EQ(mgr->bgSource()->volume, 0.7f);
    EXPECT_EQ(mgr->soundSource()->volume, 0.0f);
}
