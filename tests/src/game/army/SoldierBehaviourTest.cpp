// One soldier's behaviour in a running battle: walking, striking, the smash
// throw, robbing, and a cleared soldier never acting again.
#include <gtest/gtest.h>

#include <vector>

#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/HouseMgr.h"
#include "src/game/level/LevelMgr.h"
#include "engine/time/Time.h"
#include "src/game/opposition/EnemyMgr.h"
#include "tests/src/game/army/ArmyTestUtil.h"

namespace {

using armytest::Posts;
using armytest::Spawn;
using inktest::GameHarness;

struct Battle : ::testing::Test {
    void SetUp() override {
        game.Step();
        GameStateMgr::Instance().SwitchState(GameState::Battle);
        game.Step(2);
    }
    // The battle screen closes with the battle (its handlers go with it).
    void TearDown() override { GameStateMgr::Instance().SwitchState(GameState::Main); }
    const SoldierMgr::SoldierList& soldiers() { return SoldierMgr::Instance().ItemList(); }
    static ink::Vec3 Pos(const SodierView& s) { return s.ItemGO()->transform().position(); }
    GameHarness game;
};

TEST_F(Battle, ASoldierWalksTwoUnitsASecondTowardTheNearestEnemy) {
    ASSERT_FALSE(EnemyMgr::Instance().ItemList().empty());
    Spawn(game, 1, 0, -20);
    const SodierView& s = *soldiers()[0];
    ASSERT_EQ(s.State(), SoldierState::SearchEnemy);
    ink::GameObject* nearest = nullptr;
    float best = 1e9f;
    for (const auto& e : EnemyMgr::Instance().ItemList()) {
        float d = ink::math::Distance(e->ItemGO()->transform().position(), Pos(s));
        if (d < best) best = d, nearest = e->ItemGO();
    }
    const ink::Vec3 start = Pos(s);
    game.Step(60);
    EXPECT_EQ(s.TargetGO(), nearest);
    EXPECT_NEAR(ink::math::Distance(Pos(s), start), 2.0f, 0.05f);
}

TEST_F(Battle, ABlowWoundUpBeforeALevelReloadIsDropped) {
    // A soldier spawned right at an enemy starts striking it at once.
    const auto& enemies = EnemyMgr::Instance().ItemList();
    ASSERT_FALSE(enemies.empty());
    const ink::Vec3 at = enemies[0]->ItemGO()->transform().position();
    Spawn(game, 1, at.x, at.z - 0.9f);
    std::shared_ptr<SodierView> s = soldiers()[0];
    ASSERT_TRUE(game.StepUntil([&] { return s->State() == SoldierState::Attack; }, 60));
    game.Step(20);
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::Replay);  // the level reloads mid wind-up
    game.Step(90);
    EXPECT_TRUE(s->IsCleared());
    EXPECT_TRUE(Posts(game, "EnemyDown", mark).empty());
}

// A soldier spawned right at an enemy strikes it at once; the enemies are
// still in their first pause.
TEST_F(Battle, ABlowLandsOneSecondAfterItStartsUnlessTheSoldierFallsFirst) {
    const auto& enemies = EnemyMgr::Instance().ItemList();
    ASSERT_GE(enemies.size(), 2u);
    const ink::Vec3 a = enemies[0]->ItemGO()->transform().position();
    const ink::Vec3 b = enemies[1]->ItemGO()->transform().position();
    ink::GameObject* bEnemy = enemies[1]->ItemGO();
    Send::SendMsg(SendType::Plus, {MsgArg{1}, MsgArg{ink::Vec3{a.x, a.y, a.z - 0.9f}}});
    std::shared_ptr<SodierView> striker = soldiers().back();
    size_t mark = game.trace().size();
    ASSERT_TRUE(game.StepUntil([&] { return striker->State() == SoldierState::Attack; }, 30));
    const int64_t started = ink::Time::frameCount() - 1;
    ASSERT_TRUE(game.StepUntil([&] { return !Posts(game, "EnemyDown", mark).empty(); }, 90));
    EXPECT_NEAR(Posts(game, "EnemyDown", mark)[0]["f"].get<int>() - started, 60, 1);
    Send::SendMsg(SendType::ClearOneSoldier, {MsgArg{striker->ItemGO()}});

    Send::SendMsg(SendType::Plus, {MsgArg{1}, MsgArg{ink::Vec3{b.x, b.y, b.z - 0.9f}}});
    std::shared_ptr<SodierView> victim = soldiers().back();
    ASSERT_TRUE(game.StepUntil([&] { return victim->State() == SoldierState::Attack; }, 30));
    game.Step(30);
    mark = game.trace().size();
    Send::SendMsg(SendType::SoldierDown, {MsgArg{victim->ItemGO()}, MsgArg{bEnemy}});
    game.Step(60);
    EXPECT_TRUE(Posts(game, "EnemyDown", mark).empty()) << "a fallen soldier's blow is dropped";
    EXPECT_FALSE(bEnemy->CompareTag("Dead"));
}

TEST_F(Battle, ASmashThrowsSoldiersWithinReachStraightAwayByTheBossesHitPoints) {
    Send::SendMsg(SendType::CreateBoss);
    BossItemView* boss = EnemyMgr::Instance().BossItem().get();
    ASSERT_NE(boss, nullptr);
    game.Step(40);
    const ink::Vec3 b = boss->ItemGO()->transform().position();
    struct Case {
        float hp, offset, thrown;
    };
    for (Case c : {Case{25, 4.0f, 3.0f}, Case{10, 4.0f, 2.0f}, Case{25, 5.01f, 0.0f}}) {
        SCOPED_TRACE(c.hp);
        SCOPED_TRACE(c.offset);
        Send::SendMsg(SendType::ClearSoldier);
        game.Step(3);
        // A gate copy needs no batch; it stands on the near side of the boss.
        Send::SendMsg(SendType::Plus, {MsgArg{1}, MsgArg{ink::Vec3{b.x, b.y, b.z - c.offset}}});
        std::shared_ptr<SodierView> s = soldiers().back();
        s->SwitchState(SoldierState::WaitToSearchDoor);
        boss->HP = c.hp;
        const ink::Vec3 start = Pos(*s);
        Send::SendMsg(SendType::SmashFloor);
        if (c.thrown == 0) {
            EXPECT_EQ(s->State(), SoldierState::WaitToSearchDoor);
            continue;
        }
        EXPECT_EQ(s->State(), SoldierState::HitFly);
        game.Step(30);
        const ink::Vec3 mid = Pos(*s);
        EXPECT_NEAR(mid.x, start.x, 1e-3) << "straight away from the boss";
        EXPECT_LT(mid.z, start.z);
        ASSERT_TRUE(game.StepUntil([&] { return s->State() != SoldierState::HitFly; }, 90));
        EXPECT_EQ(s->State(), SoldierState::SearchBoss);
        EXPECT_NEAR(ink::math::Distance(s->FlyParameters()[3], start), c.thrown, 1e-3);
    }
}

// Robbing: every soldier runs to a house, robs it for one gold and leaves;
// the level is won once, 0.5 s after the last robber's clean-up.
TEST_F(Battle, TheLastRobberWinsTheLevelHalfASecondAfterItsCleanUp) {
    Send::SendMsg(SendType::ClearEnemy);
    Spawn(game, 3, -1, -20);
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::DoorBroke);
    for (const auto& s : soldiers()) EXPECT_EQ(s->State(), SoldierState::Rob);
    ASSERT_TRUE(game.StepUntil([&] { return soldiers().empty(); }, 60 * 40));
    auto downs = Posts(game, "SoldierDown", mark);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(Posts(game, "AddGold", mark).size(), 3u);
    game.Step(60);
    auto over = Posts(game, "LevelOver", mark);
    ASSERT_EQ(over.size(), 1u);
    // Clean-up on the frame after the robbery, then 0.5 s (30 frames, give or
    // take the float clock's rounding).
    EXPECT_NEAR(over[0]["f"].get<int>() - downs.back()["f"].get<int>(), 31, 1);
    EXPECT_NEAR(over[0]["t"].get<float>() - downs.back()["t"].get<float>(), 0.5f + 1 / 60.0f, 0.02f);
    EXPECT_EQ(game.Snapshot()["succeeded"], true);
    EXPECT_EQ(game.Snapshot()["gold"], 3);
}

TEST_F(Battle, RobbersWithNoHouseRobOnTheSpotAndTheLevelEndsOnce) {
    Send::SendMsg(SendType::ClearEnemy);
    Spawn(game, 4, -2, -20);
    for (const auto& house : HouseMgr::Instance().HouseList())
        if (ink::GameObject* go = house.get()) ink::DestroyImmediate(go);
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::DoorBroke);
    game.Step(45);
    EXPECT_TRUE(soldiers().empty());
    EXPECT_EQ(Posts(game, "AddGold", mark).size(), 4u);
    EXPECT_EQ(Posts(game, "LevelOver", mark).size(), 1u);  // four robbers in one frame
}

}  // namespace
