#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "src/support/SceneObjectPool.h"
#include "tests/src/game/opposition/OppositionTestUtil.h"

namespace {

using inktest::GameHarness;
using opptest::Frames;
using opptest::Posts;
using opptest::PresetGame;
using opptest::StartBattle;

// The ground rectangle of a layout's birth range: its position +- half of its
// scale (the range is a unit box scaled in the layout).
struct Rect {
    float minX, maxX, minZ, maxZ, y;
};
constexpr Rect kLevel1Range1{-3.5f, 3.5f, -9.25f, -3.75f, 2.0f};
constexpr Rect kLevel1Range2{-3.5f, 3.5f, 14.75f, 20.25f, 2.0f};
constexpr Rect kLevel3Range1{-3.5f, 3.5f, -33.25f, -27.75f, 2.0f};

// Every enemy from index `from` on stands inside `r`, 0.2 above it, facing -z.
void ExpectSpawnedIn(const Rect& r, size_t from = 0) {
    const auto& list = EnemyMgr::Instance().ItemList();
    for (size_t i = from; i < list.size(); ++i) {
        ink::Transform& tf = list[i]->ItemGO()->transform();
        const ink::Vec3 p = tf.position();
        EXPECT_GE(p.x, r.minX - 1e-3f) << i;
        EXPECT_LE(p.x, r.maxX + 1e-3f) << i;
        EXPECT_GE(p.z, r.minZ - 1e-3f) << i;
        EXPECT_LE(p.z, r.maxZ + 1e-3f) << i;
        EXPECT_NEAR(p.y, r.y + 0.2f, 1e-3f) << i;
        const ink::Vec3 f = tf.forward();
        EXPECT_NEAR(f.z, -1.0f, 1e-3f) << i;
    }
}

struct CountCase {
    int counter;
    int perPhase;
};
struct WaveSize : ::testing::TestWithParam<CountCase> {};

// 5 x counter + 5 enemies a phase, at most 70, for any stored counter.
TEST_P(WaveSize, FollowsTheLevelCounter) {
    PresetGame game(1, GetParam().counter);
    ASSERT_EQ(LevelMgr::Instance().LogLevel(), GetParam().counter);
    EXPECT_EQ(EnemyMgr::Instance().CurEnemyCount(), GetParam().perPhase);
    StartBattle();
    EXPECT_EQ(static_cast<int>(EnemyMgr::Instance().ItemList().size()), GetParam().perPhase);
    EXPECT_EQ(EnemyMgr::Instance().CurEnemyCount(), GetParam().perPhase) << "spawning leaves the count alone";
    ExpectSpawnedIn(kLevel1Range1);
}

INSTANTIATE_TEST_SUITE_P(Counters, WaveSize,
                         ::testing::Values(CountCase{1, 10}, CountCase{12, 65}, CountCase{13, 70},
                                           CountCase{INT_MAX, 70}),
                         [](const auto& info) { return "Counter" + std::to_string(info.param.counter); });

// Next on layout 3 with counter 3 loads layout 1 with counter 4 (waves of 25);
// a battle started in the same frame as the load spawns in the new layout's
// range, not in the one measured for the old layout. Replay keeps both.
TEST(EnemyWaves, NextAndReplaySizeTheWavesFromTheNewCounterInTheNewLayout) {
    PresetGame game(3, 3);
    EXPECT_EQ(EnemyMgr::Instance().CurEnemyCount(), 20);
    StartBattle();
    ExpectSpawnedIn(kLevel3Range1);
    game->Step(Frames(1));

    Send::SendMsg(SendType::LevelUp);
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 4);
    EXPECT_TRUE(EnemyMgr::Instance().ItemList().empty()) << "the old wave is cleared by the load";
    StartBattle();
    EXPECT_EQ(EnemyMgr::Instance().ItemList().size(), 25u);
    ExpectSpawnedIn(kLevel1Range1);
    game->Step(Frames(1));

    Send::SendMsg(SendType::Replay);
    StartBattle();
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 4);
    EXPECT_EQ(EnemyMgr::Instance().ItemList().size(), 25u);
    ExpectSpawnedIn(kLevel1Range1);
}

struct EnemyWaveBattle : ::testing::Test {
    void SetUp() override {
        StartBattle();
        game.Step();
    }
    opptest::PresetGame boot;
    GameHarness& game = *boot;
};

// The next phase's wave joins the living enemies in the next range without
// changing the count shown; the next kill sets it to the number alive.
TEST_F(EnemyWaveBattle, TheNextPhaseWaveAppearsInItsRangeAndTheNextKillRecounts) {
    Send::SendMsg(SendType::NextPhase, {MsgArg{2}});
    ASSERT_EQ(SoldierMgr::Instance().curPhase(), 2);
    const auto& list = EnemyMgr::Instance().ItemList();
    ASSERT_EQ(list.size(), 20u);
    ExpectSpawnedIn(kLevel1Range2, 10);
    EXPECT_EQ(EnemyMgr::Instance().CurEnemyCount(), 10);

    const size_t mark = game.trace().size();
    Send::SendMsg(SendType::EnemyDown, {MsgArg{ink::Ref<ink::GameObject>(list[0]->ItemGO())}, MsgArg{}});
    EXPECT_EQ(EnemyMgr::Instance().CurEnemyCount(), 19);
    ASSERT_EQ(Posts(game, "EnemyCountChange", mark).size(), 1u);
    EXPECT_EQ(Posts(game, "EnemyCountChange", mark)[0]["args"][0], 19);
}

// Two blows on one enemy: one count change and one fall. The body is "Dead",
// dead-coloured and unpinned for 1.7 s, then back in the pool, and the next
// wave reuses it as a living enemy again.
TEST_F(EnemyWaveBattle, AKilledEnemyFallsOnceAndItsBodyIsReusedAlive) {
    game.Step(Frames(2.5f));
    std::shared_ptr<EnemyItemView> victim = EnemyMgr::Instance().ItemList()[3];
    ink::GameObject* body = victim->ItemGO();
    ink::GameObject* killer = ink::GameObject::Create("Killer");
    killer->transform().SetPosition(body->transform().position() + ink::Vec3(0, 0, -2));
    const size_t mark = game.trace().size();
    for (int i = 0; i < 2; ++i)
        Send::SendMsg(SendType::EnemyDown,
                      {MsgArg{ink::Ref<ink::GameObject>(body)}, MsgArg{ink::Ref<ink::GameObject>(killer)}});

    EXPECT_EQ(Posts(game, "EnemyCountChange", mark).size(), 1u);
    EXPECT_EQ(EnemyMgr::Instance().CurEnemyCount(), 9);
    EXPECT_EQ(EnemyMgr::Instance().GetItem(body), nullptr);
    EXPECT_TRUE(victim->IsDown);
    EXPECT_EQ(victim->State(), EnemyState::Dead);
    EXPECT_EQ(body->tag(), "Dead");
    auto* skin = body->transform().Find("body03")->gameObject().GetComponent<ink::SkinnedMeshRenderer>();
    EXPECT_EQ(skin->sharedMaterial, EnemyMgr::Instance().mtrDead());
    std::vector<ink::Collider*> colliders;
    body->GetComponents<ink::Collider>(colliders);
    ASSERT_GE(colliders.size(), 2u);
    EXPECT_TRUE(colliders[0]->isTrigger());
    EXPECT_TRUE(colliders[1]->isTrigger());
    game.Step();
    EXPECT_EQ(body->GetComponent<ink::Rigidbody>(), nullptr) << "the body is no longer pinned upright";

    game.Step(Frames(1.6f));
    EXPECT_TRUE(body->activeSelf()) << "still lying at 1.6 s";
    game.Step(Frames(0.2f));
    EXPECT_FALSE(body->activeSelf()) << "back in the pool after 1.7 s";
    EXPECT_TRUE(victim->IsCleared());

    const size_t pooled = SceneObjectPool::Instance()->ObjectsOf("Enemy").size();
    Send::SendMsg(SendType::NextPhase, {MsgArg{2}});
    EXPECT_EQ(SceneObjectPool::Instance()->ObjectsOf("Enemy").size(), pooled + 9) << "the free body was reused";
    std::shared_ptr<EnemyItemView> reborn = EnemyMgr::Instance().GetItemPtr(body);
    ASSERT_NE(reborn, nullptr);
    EXPECT_EQ(body->tag(), "Enemy");
    EXPECT_EQ(skin->sharedMaterial, EnemyMgr::Instance().mtrEnemy());
    EXPECT_NE(body->GetComponent<ink::Rigidbody>(), nullptr);
    EXPECT_FALSE(colliders[1]->isTrigger());
    EXPECT_EQ(reborn->State(), EnemyState::None);
}

// A blow reported for something that is not a living enemy only marks it.
TEST_F(EnemyWaveBattle, EnemyDownForAnotherObjectOnlyTagsIt) {
    ink::GameObject* other = ink::GameObject::Create("Crate");
    Send::SendMsg(SendType::EnemyDown, {MsgArg{ink::Ref<ink::GameObject>(other)}, MsgArg{}});
    EXPECT_EQ(other->tag(), "Dead");
    EXPECT_EQ(EnemyMgr::Instance().ItemList().size(), 10u);
    EXPECT_EQ(EnemyMgr::Instance().CurEnemyCount(), 10);
}

// The next wave exists before any soldier reacts to ToNextPhase: the enemy
// manager's handler comes before every soldier's, after the camera's.
TEST_F(EnemyWaveBattle, TheEnemyManagerHandlesToNextPhaseBeforeTheSoldiers) {
    Send::SendMsg(SendType::Plus, {MsgArg{3}, MsgArg{ink::Vec3(0, 2.2f, -16)}});
    const auto* handlers = Send::Instance().HandlersOf(SendType::ToNextPhase);
    ASSERT_NE(handlers, nullptr);
    auto indexOf = [&](const void* receiver) {
        for (size_t i = 0; i < handlers->size(); ++i)
            if ((*handlers)[i].receiver() == receiver) return static_cast<int>(i);
        return -1;
    };
    const int enemies = indexOf(&EnemyMgr::Instance());
    ASSERT_GE(enemies, 0);
    EXPECT_LT(indexOf(&CameraCtrl::Instance()), enemies);
    for (const auto& soldier : SoldierMgr::Instance().ItemList()) {
        const int i = indexOf(soldier.get());
        ASSERT_GE(i, 0);
        EXPECT_GT(i, enemies);
    }
}

}  // namespace
