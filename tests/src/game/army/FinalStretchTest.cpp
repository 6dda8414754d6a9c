// The army's side of the final stretch: the removal before the boss, the
// final batch, the rams, and an army gone after the final batch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/ColliderProxy.h"
#include "tests/src/game/army/ArmyTestUtil.h"

namespace {

using armytest::Posts;
using armytest::Spawn;
using inktest::GameHarness;

struct FinalStretch : ::testing::Test {
    void SetUp() override {
        game.Step();
        GameStateMgr::Instance().SwitchState(GameState::Battle);
        game.Step(2);
    }
    void TearDown() override { GameStateMgr::Instance().SwitchState(GameState::Main); }
    // What the drawing area does once the last phase is cleared and stretched.
    void StartFinalStretch() {
        DrawRangeContrl::Instance().IsFinal = true;
        DrawRangeContrl::Instance().IsBoss = true;
        Send::SendMsg(SendType::ClearSoldier);
    }
    const SoldierMgr::SoldierList& soldiers() { return SoldierMgr::Instance().ItemList(); }
    GameHarness game;
};

TEST_F(FinalStretch, TheRemovalEndsWithOneBossAndOnlyThenTheFinalLayout) {
    Spawn(game, 5);
    size_t mark = game.trace().size();
    StartFinalStretch();
    game.Step(10);
    std::vector<std::string> order;
    for (size_t i = mark; i < game.trace().size(); ++i) {
        const auto& l = game.trace()[i];
        if (l["ev"] == "msg" && (l["id"] == "CreateBoss" || l["id"] == "CreatePoint")) order.push_back(l["id"]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"CreateBoss", "CreatePoint"}));
    EXPECT_FALSE(DrawRangeContrl::Instance().IsBoss);
    EXPECT_NE(EnemyMgr::Instance().BossItem(), nullptr);
    EXPECT_EQ(SoldierMgr::Instance().KingItem(), nullptr);
    Send::SendMsg(SendType::ClearSoldier);  // a second removal makes no second boss
    game.Step(3);
    EXPECT_EQ(Posts(game, "CreateBoss", mark).size(), 1u);
}

TEST_F(FinalStretch, OneRamIsOneBlowAtTheBoss) {
    StartFinalStretch();
    game.Step(3);
    BossItemView* boss = EnemyMgr::Instance().BossItem().get();
    ASSERT_NE(boss, nullptr);
    Spawn(game, 1);
    std::shared_ptr<SodierView> s = soldiers()[0];
    s->SwitchState(SoldierState::BigJump);
    auto* bossCollider = boss->ItemGO()->GetComponent<ink::Collider>();
    ASSERT_NE(bossCollider, nullptr);
    ink::Collision hit;
    hit.collider = bossCollider;
    hit.rigidbody = boss->ItemGO()->GetComponent<ink::Rigidbody>();
    size_t mark = game.trace().size();
    auto* proxy = s->ItemGO()->GetComponent<ColliderProxy>();
    proxy->colliderEnter.Invoke(hit);
    proxy->colliderEnter.Invoke(hit);  // the next physics step, before the clean-up
    EXPECT_EQ(Posts(game, "SoldierDown", mark).size(), 1u);
    EXPECT_EQ(Posts(game, "HitBoss", mark).size(), 1u);
    EXPECT_FLOAT_EQ(boss->HP, 24.0f);
    EXPECT_TRUE(soldiers().empty());
}

// A throw that meets a wall ends where it met it; the soldier is removed 0.8 s
// later only when the wall left it off the throw's height.
TEST_F(FinalStretch, AWallStopsAThrowAndRemovesOnlyASoldierLeftOffItsHeight) {
    StartFinalStretch();
    game.Step(3);
    BossItemView* boss = EnemyMgr::Instance().BossItem().get();
    ASSERT_NE(boss, nullptr);
    ink::Transform* wallTF = LevelMgr::Instance().CurLevelInfo()->ItemGO()->transform().Find("WallL");
    ASSERT_NE(wallTF, nullptr);
    ink::Collision hit;
    hit.collider = wallTF->gameObject().GetComponent<ink::Collider>();
    ASSERT_NE(hit.collider, nullptr);
    const ink::Vec3 b = boss->ItemGO()->transform().position();
    for (float lift : {0.0f, 0.5f}) {
        SCOPED_TRACE(lift);
        Send::SendMsg(SendType::Plus, {MsgArg{1}, MsgArg{ink::Vec3{b.x - 3, b.y, b.z}}});
        std::shared_ptr<SodierView> s = soldiers().back();
        Send::SendMsg(SendType::SmashFloor);
        ASSERT_EQ(s->State(), SoldierState::HitFly);
        game.Step(10);
        ink::Transform& tf = s->ItemGO()->transform();
        tf.SetPosition(tf.position() + ink::Vec3{0, lift, 0});
        const ink::Vec3 at = tf.position();
        size_t mark = game.trace().size();
        s->ItemGO()->GetComponent<ColliderProxy>()->colliderEnter.Invoke(hit);
        EXPECT_FLOAT_EQ(s->FlyParameters()[3].x, at.x);
        EXPECT_FLOAT_EQ(s->FlyParameters()[3].z, at.z);
        game.Step(47);
        EXPECT_TRUE(Posts(game, "ClearOneSoldier", mark).empty());
        game.Step(3);
        EXPECT_EQ(Posts(game, "ClearOneSoldier", mark).size(), lift > 0.3f ? 1u : 0u);
        if (lift == 0.0f) {  // going for the boss again (and, this close, leaping at it)
            EXPECT_TRUE(s->State() == SoldierState::SearchBoss || s->State() == SoldierState::BigJump);
        }
        Send::SendMsg(SendType::ClearSoldier);
        game.Step(3);
    }
}

// After the final batch the army can only end by robbing or ramming; an army
// that a gate (or a wall) takes to zero loses the level a second later.
TEST_F(FinalStretch, AnArmyGoneAfterTheFinalBatchLosesTheLevel) {
    struct Case {
        bool final;
        bool lost;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.final);
        Send::SendMsg(SendType::Replay);
        GameStateMgr::Instance().SwitchState(GameState::Battle);
        game.Step(3);
        if (c.final) {
            StartFinalStretch();
            game.Step(2);
        }
        Spawn(game, 3);
        size_t mark = game.trace().size();
        Send::SendMsg(SendType::Subtract, {MsgArg{10}});
        game.Step(58);
        EXPECT_TRUE(soldiers().empty());
        EXPECT_TRUE(Posts(game, "LevelOver", mark).empty());
        game.Step(10);
        EXPECT_EQ(Posts(game, "LevelOver", mark).size(), c.lost ? 1u : 0u);
        EXPECT_EQ(game.Snapshot()["over"], c.lost);
        EXPECT_EQ(game.Snapshot()["succeeded"], !c.lost);
    }
}

}  // namespace
