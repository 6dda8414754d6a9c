#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "src/framework/Send.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "tests/src/game/opposition/OppositionTestUtil.h"

namespace {

using inktest::GameHarness;
using opptest::PresetGame;
using opptest::Frames;
using opptest::Ids;
using opptest::Posts;
using opptest::StartBattle;

const std::vector<std::string> kBurst = {"DoorBroke", "DoorExplored", "KingExplored", "CameraMove", "HideUI"};

struct DoorBoss : ::testing::Test {
    void SetUp() override {
        StartBattle();
        game.Step();
    }
    ink::GameObject* Layout() { return LevelMgr::Instance().CurLevelInfo()->ItemGO(); }
    opptest::PresetGame boot;
    GameHarness& game = *boot;
};

struct BlowCase {
    float damage;
    int blows;
};
struct DoorBlows : DoorBoss, ::testing::WithParamInterface<BlowCase> {};

// The door bursts on the blow that takes its 6 hit points: the messages go out
// in order, a further blow in the same frame reaches nobody, the intact door is
// gone, and the pieces fly from the door's place and vanish 1.5 s later.
TEST_P(DoorBlows, BreakTheDoorIntoItsPieces) {
    ink::Ref<ink::GameObject> door = EnemyMgr::Instance().DoorItem()->ItemGO();
    ASSERT_TRUE(door);
    ink::GameObject* pieces = &Layout()->transform().Find("Door_root")->gameObject();
    ASSERT_FALSE(pieces->activeSelf());
    const ink::Vec3 doorPos = door->transform().position();

    const size_t mark = game.trace().size();
    for (int i = 0; i < GetParam().blows - 1; ++i) Send::SendMsg(SendType::HitDoor, {MsgArg{GetParam().damage}});
    EXPECT_TRUE(Ids(game, mark, kBurst).empty()) << "the door holds until its last hit point";
    Send::SendMsg(SendType::HitDoor, {MsgArg{GetParam().damage}});
    Send::SendMsg(SendType::HitDoor, {MsgArg{GetParam().damage}});
    EXPECT_EQ(Ids(game, mark, kBurst), kBurst);
    EXPECT_EQ(EnemyMgr::Instance().DoorItem(), nullptr);
    EXPECT_TRUE(pieces->activeSelf());
    game.Step();
    EXPECT_FALSE(door) << "the intact door is destroyed";

    std::vector<float> before;
    for (ink::Transform* p : pieces->transform().children())
        before.push_back(ink::math::Distance(p->position(), doorPos));
    game.Step(Frames(0.5f));
    int flown = 0;
    for (size_t i = 0; i < before.size(); ++i)
        flown += ink::math::Distance(pieces->transform().GetChild(static_cast<int>(i))->position(), doorPos) >
                 before[i] + 0.3f;
    EXPECT_GE(flown, static_cast<int>(before.size()) / 2) << "the pieces are blown away from the door";
    game.Step(Frames(0.9f));
    EXPECT_TRUE(pieces->activeSelf());
    game.Step(Frames(0.2f));
    EXPECT_FALSE(pieces->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Damage, DoorBlows, ::testing::Values(BlowCase{1.0f, 6}, BlowCase{6.0f, 1}),
                         [](const auto& info) { return info.param.blows == 6 ? "SixBlows" : "OneBigBlow"; });

TEST_F(DoorBoss, TheDoorIgnoresBlowsOnceTheLevelIsOver) {
    LevelMgr::Instance().CurLevelInfo()->IsOver = true;
    const size_t mark = game.trace().size();
    Send::SendMsg(SendType::HitDoor, {MsgArg{6.0f}});
    EXPECT_TRUE(Ids(game, mark, kBurst).empty());
    EXPECT_EQ(EnemyMgr::Instance().DoorItem()->HP, 6.0f);
}

// The boss rises at "BossPos" in 0.5 s, shrinks a 25th of its size per ram
// down to 9/25, falls on the 18th, and a second later the empty army loses the
// level, once, even though that ram felled the boss.
TEST_F(DoorBoss, TheBossFallsOnTheEighteenthRamAndTheEmptyArmyStillLoses) {
    Send::SendMsg(SendType::CreateBoss);
    std::shared_ptr<BossItemView> boss = EnemyMgr::Instance().BossItem();
    ASSERT_NE(boss, nullptr);
    ink::Ref<ink::GameObject> body = boss->ItemGO();
    const ink::Transform* bossPos = Layout()->transform().Find("BossPos");
    EXPECT_NEAR(ink::math::Distance(body->transform().position(), bossPos->position()), 0.0f, 1e-4f);
    const float full = boss->StartScale().x;
    EXPECT_EQ(body->transform().localScale().x, 0.0f);
    game.Step(Frames(0.55f));
    EXPECT_NEAR(body->transform().localScale().x, full, 1e-4f);
    EXPECT_EQ(game.Snapshot()["bossHP"], 25.0);

    const size_t mark = game.trace().size();
    for (int n = 1; n <= 17; ++n) {
        Send::SendMsg(SendType::HitBoss);
        const float expected = (n <= 16 ? 25.0f - n : 9.0f) / 25.0f * full;
        EXPECT_NEAR(body->transform().localScale().x, expected, 1e-4f) << "after ram " << n;
    }
    EXPECT_EQ(boss->HP, 1.0f);
    EXPECT_TRUE(Ids(game, mark, {"SoldierSearchDoor", "BossDown"}).empty());
    Send::SendMsg(SendType::HitBoss);
    EXPECT_EQ(Ids(game, mark, {"SoldierSearchDoor", "BossDown"}),
              (std::vector<std::string>{"SoldierSearchDoor", "BossDown"}));
    EXPECT_EQ(EnemyMgr::Instance().BossItem(), nullptr);
    Send::SendMsg(SendType::HitBoss);  // reaches nobody now
    game.Step();
    EXPECT_FALSE(body) << "the fallen boss's object is destroyed";

    game.Step(Frames(1.1f));
    EXPECT_EQ(Posts(game, "LevelOver", mark).size(), 1u);
    EXPECT_EQ(game.Snapshot()["succeeded"], false);
    EXPECT_EQ(game.Snapshot()["state"], "GameOver");
}

// An army check outlives its level only as a no-op: a reload within the second
// keeps the new level going.
TEST_F(DoorBoss, ARamsArmyCheckDoesNothingInTheNextLevel) {
    Send::SendMsg(SendType::CreateBoss);
    Send::SendMsg(SendType::HitBoss);
    game.Step(Frames(0.5f));
    Send::SendMsg(SendType::Replay);
    StartBattle();
    const size_t mark = game.trace().size();
    game.Step(Frames(1.0f));
    EXPECT_TRUE(Posts(game, "LevelOver", mark).empty());
    EXPECT_EQ(game.Snapshot()["over"], false);
    EXPECT_EQ(game.Snapshot()["bossHP"], nullptr) << "the reload dropped the boss";
}

// Smashes start only with the final batch: the first on the next frame, then
// every 2.75 s, each posting SmashFloor at its impact.
TEST_F(DoorBoss, TheBossSmashesEveryTwoAndThreeQuarterSecondsAfterTheFinalBatch) {
    Send::SendMsg(SendType::CreateBoss);
    std::shared_ptr<BossItemView> boss = EnemyMgr::Instance().BossItem();
    auto* anim = boss->ItemGO()->GetComponent<ink::Animator>();
    size_t mark = game.trace().size();
    game.Step(Frames(3.0f));
    EXPECT_TRUE(Posts(game, "SmashFloor", mark).empty()) << "no smash before the final batch";

    Send::SendMsg(SendType::CreateFinalSoldierOver);
    EXPECT_FALSE(anim->GetBool("SmashFloor"));
    game.Step();
    EXPECT_TRUE(anim->GetBool("SmashFloor"));
    mark = game.trace().size();
    game.Step(Frames(6.6f));  // smashes start at 0, 2.75 and 5.5 s; each impact comes after a wind-up
    auto smashes = Posts(game, "SmashFloor", mark);
    ASSERT_EQ(smashes.size(), 3u);
    EXPECT_NEAR(smashes[1]["t"].get<double>() - smashes[0]["t"].get<double>(), 2.75, 0.05);
    EXPECT_NEAR(smashes[2]["t"].get<double>() - smashes[1]["t"].get<double>(), 2.75, 0.05);
}

}  // namespace
