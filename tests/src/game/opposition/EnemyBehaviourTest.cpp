#include <gtest/gtest.h>

#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "tests/src/game/opposition/OppositionTestUtil.h"

namespace {

using inktest::GameHarness;
using opptest::PresetGame;
using opptest::Frames;
using opptest::Posts;
using opptest::StartBattle;

struct EnemyBehaviour : ::testing::Test {
    void SetUp() override {
        StartBattle();
    }
    ink::GameObject* King() { return SoldierMgr::Instance().KingItem()->ItemGO(); }
    opptest::PresetGame boot;
    GameHarness& game = *boot;
};

// A new enemy stands for 2 s, then walks straight at the king at 1 unit a second.
TEST_F(EnemyBehaviour, AnEnemyStandsTwoSecondsThenWalksToTheKing) {
    std::shared_ptr<EnemyItemView> enemy = EnemyMgr::Instance().ItemList()[0];
    ink::Transform& tf = enemy->ItemGO()->transform();
    const ink::Vec3 start = tf.position();
    game.Step(Frames(1.9f));
    EXPECT_EQ(enemy->State(), EnemyState::None);
    EXPECT_NEAR(ink::math::Distance(tf.position(), start), 0.0f, 1e-3f);
    game.Step(Frames(0.2f));
    EXPECT_EQ(enemy->State(), EnemyState::SearchKing);
    EXPECT_EQ(enemy->TargetGO(), King());

    const ink::Vec3 kingPos = King()->transform().position();
    const float before = ink::math::Distance(tf.position(), kingPos);
    game.Step(Frames(1.0f));
    EXPECT_NEAR(before - ink::math::Distance(tf.position(), kingPos), 1.0f, 0.05f);
}

// At the king an enemy strikes once a second: BeHarmed [1.0] each time.
TEST_F(EnemyBehaviour, AnEnemyAtTheKingWoundsItAboutOnceASecond) {
    game.Step(Frames(2.1f));
    std::shared_ptr<EnemyItemView> enemy = EnemyMgr::Instance().ItemList()[0];
    enemy->ItemGO()->transform().SetPosition(King()->transform().position() + ink::Vec3(0, 0, 0.9f));
    const size_t mark = game.trace().size();
    game.Step(Frames(3.6f));
    EXPECT_EQ(enemy->State(), EnemyState::Attack);
    auto blows = Posts(game, "BeHarmed", mark);
    ASSERT_EQ(blows.size(), 3u);
    for (const auto& b : blows) EXPECT_EQ(b["args"][0], 1.0);
    EXPECT_NEAR(blows[1]["t"].get<double>() - blows[0]["t"].get<double>(), 1.0, 0.05);
    EXPECT_EQ(SoldierMgr::Instance().KingItem()->HP(), 5.0f);
}

// A blow wound up before a reload is dropped: the new level's king is never
// touched, and the cleared enemy's body is free again. Clearing twice is harmless.
TEST_F(EnemyBehaviour, ABlowWoundUpBeforeAReloadNeverLands) {
    game.Step(Frames(2.1f));
    std::shared_ptr<EnemyItemView> enemy = EnemyMgr::Instance().ItemList()[0];
    enemy->ItemGO()->transform().SetPosition(King()->transform().position() + ink::Vec3(0, 0, 0.9f));
    ASSERT_TRUE(game.StepUntil([&] { return enemy->IsAttack(); }, Frames(1)));
    ink::GameObject* body = enemy->ItemGO();

    Send::SendMsg(SendType::Replay);
    EXPECT_TRUE(enemy->IsCleared());
    EXPECT_FALSE(body->activeSelf());
    enemy->Clear();
    EXPECT_TRUE(enemy->IsCleared());

    StartBattle();
    const size_t mark = game.trace().size();
    game.Step(Frames(1.5f));
    EXPECT_TRUE(Posts(game, "BeHarmed", mark).empty());
    EXPECT_EQ(SoldierMgr::Instance().KingItem()->HP(), 8.0f);
}

// With neither soldiers nor a king an enemy stands and looks again every 2 s.
TEST_F(EnemyBehaviour, WithNobodyToFightAnEnemyStandsStill) {
    Send::SendMsg(SendType::KingExplored);
    ASSERT_EQ(SoldierMgr::Instance().KingItem(), nullptr);
    std::shared_ptr<EnemyItemView> enemy = EnemyMgr::Instance().ItemList()[0];
    const ink::Vec3 start = enemy->ItemGO()->transform().position();
    game.Step(Frames(2.1f));
    EXPECT_EQ(enemy->State(), EnemyState::None);
    game.Step(Frames(2.0f));
    EXPECT_EQ(enemy->State(), EnemyState::None);
    EXPECT_NEAR(ink::math::Distance(enemy->ItemGO()->transform().position(), start), 0.0f, 1e-3f);
}

// A soldier at `p`, searching at once (a copy made by an adding gate).
ink::GameObject* AddSoldier(const ink::Vec3& p) {
    Send::SendMsg(SendType::Plus, {MsgArg{1}, MsgArg{p}});
    return SoldierMgr::Instance().ItemList().back()->ItemGO();
}

struct TieCase {
    float firstX, secondX;
};
struct EnemyTargets : EnemyBehaviour, ::testing::WithParamInterface<TieCase> {};

// An awake enemy turns on the nearest soldier as soon as there is one; of two
// at the same distance the earlier created wins, a farther one never does. A
// new batch (CreateOver) makes it choose again.
TEST_P(EnemyTargets, TheNearestSoldierWinsAndTiesGoToTheEarlierOne) {
    game.Step(Frames(2.1f));
    std::shared_ptr<EnemyItemView> enemy = EnemyMgr::Instance().ItemList()[0];
    enemy->ItemGO()->transform().SetPosition({0, 2.2f, -10});
    ink::GameObject* far = AddSoldier({0, 2.2f, -16.5f});
    ink::GameObject* first = AddSoldier({GetParam().firstX, 2.2f, -13});
    AddSoldier({GetParam().secondX, 2.2f, -13});
    game.Step();
    EXPECT_EQ(enemy->State(), EnemyState::SearchSoldier);
    EXPECT_EQ(enemy->TargetGO(), first);
    EXPECT_NE(enemy->TargetGO(), far);

    Send::SendMsg(SendType::CreateOver);
    EXPECT_EQ(enemy->TargetGO(), nullptr);
    game.Step();
    EXPECT_NE(enemy->TargetGO(), nullptr) << "it chooses again on the next frame";
}

INSTANTIATE_TEST_SUITE_P(Ties, EnemyTargets, ::testing::Values(TieCase{-2, 2}, TieCase{2, -2}),
                         [](const auto& info) { return info.param.firstX < 0 ? "LeftFirst" : "RightFirst"; });

// A soldier that falls during the enemy's wind-up takes no blow, and the
// enemy goes back to searching on the next frame.
TEST_F(EnemyBehaviour, ABlowAtASoldierThatFellMeanwhileIsDropped) {
    game.Step(Frames(2.1f));
    std::shared_ptr<EnemyItemView> enemy = EnemyMgr::Instance().ItemList()[0];
    const ink::Vec3 at = enemy->ItemGO()->transform().position();
    ink::GameObject* soldier = AddSoldier(at + ink::Vec3(0, 0, -0.9f));
    ASSERT_TRUE(game.StepUntil([&] { return enemy->IsAttack(); }, Frames(0.5f)));
    ASSERT_EQ(enemy->TargetGO(), soldier);
    const size_t mark = game.trace().size();
    Send::SendMsg(SendType::SoldierDown, {MsgArg{ink::Ref<ink::GameObject>(soldier)}, MsgArg{}});
    game.Step();
    EXPECT_EQ(enemy->State(), EnemyState::SearchKing);
    game.Step(Frames(1.1f));
    for (const auto& post : Posts(game, "SoldierDown", mark))
        EXPECT_FALSE(post["args"][1].is_object()) << "an enemy's blow landed: " << post.dump();
}

// An enemy killed while winding up a blow at the king deals no damage.
TEST_F(EnemyBehaviour, AnEnemyKilledDuringItsWindUpDealsNoDamage) {
    game.Step(Frames(2.1f));
    std::shared_ptr<EnemyItemView> enemy = EnemyMgr::Instance().ItemList()[0];
    enemy->ItemGO()->transform().SetPosition(King()->transform().position() + ink::Vec3(0, 0, 0.9f));
    ASSERT_TRUE(game.StepUntil([&] { return enemy->IsAttack(); }, Frames(0.5f)));
    const size_t mark = game.trace().size();
    Send::SendMsg(SendType::EnemyDown, {MsgArg{ink::Ref<ink::GameObject>(enemy->ItemGO())}, MsgArg{}});
    game.Step(Frames(1.2f));
    EXPECT_TRUE(Posts(game, "BeHarmed", mark).empty());
    EXPECT_EQ(SoldierMgr::Instance().KingItem()->HP(), 8.0f);
}

}  // namespace
