// The king: its place per phase, its walk, its eight blows.
#include <gtest/gtest.h>

#include <vector>

#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/LevelMgr.h"
#include "tests/src/game/army/ArmyTestUtil.h"

namespace {

using armytest::Posts;
using inktest::GameHarness;

// The damage is handled inside the send, so a test can read the result without stepping a frame.
void Blow(float damage) { Send::SendMsg(SendType::BeHarmed, {MsgArg{damage}}); }

// Looks the point up in the current level's layout on each call; the name has to exist there, as
// Find's result is dereferenced directly.
ink::Vec3 LayoutPoint(const char* name) {
    return LevelMgr::Instance().CurLevelInfo()->ItemGO()->transform().Find(name)->position();
}

struct King : ::testing::Test {
    void SetUp() override { game.Step(); }
    KingItemView* king() { return SoldierMgr::Instance().KingItem(); }
    GameHarness game;
};

TEST_F(King, EightBlowsBurstTheKingAndLoseTheLevelOnce) {
    ASSERT_NE(king(), nullptr);
    EXPECT_EQ(game.Snapshot()["kingHP"], 8.0);
    // Holds the body on its own, since king() is null after the burst and could no longer lead to
    // it.
    ink::Ref<ink::GameObject> body = king()->ItemGO();
    size_t mark = game.trace().size();
    for (int i = 0; i < 8; ++i) Blow(1.0f);
    Blow(1.0f);  // after the level is over: ignored

    std::vector<float> shares;
    for (const auto& p : Posts(game, "KingHPChange", mark)) shares.push_back(p["args"][0].get<float>());
    // Each share is the HP left over 8, so the first blow gives 7 / 8 = 0.875. Eighths are exact
    // in float, so == works here, and the list ending at eight entries shows that the ninth blow
    // posted nothing.
    EXPECT_EQ(shares, (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f}));
    EXPECT_EQ(Posts(game, "LevelOver", mark).size(), 1u);
    EXPECT_EQ(king(), nullptr);  // dropped inside KingExplored
    EXPECT_FALSE(body->activeSelf());
    auto snap = game.Snapshot();
    EXPECT_EQ(snap["over"], true);
    EXPECT_EQ(snap["succeeded"], false);
    EXPECT_EQ(snap["kingHP"], nullptr);
    // KingExplored, then DoorExplored, then LevelOver.
    std::vector<std::string> order;
    for (size_t i = mark; i < game.trace().size(); ++i) {
        const auto& l = game.trace()[i];
        if (l["ev"] == "msg" && (l["id"] == "KingExplored" || l["id"] == "DoorExplored" || l["id"] == "LevelOver"))
            order.push_back(l["id"]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"KingExplored", "DoorExplored", "LevelOver"}));
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
}

TEST_F(King, OneHeavyBlowBurstsAtOnce) {
    size_t mark = game.trace().size();
    Blow(8.0f);
    EXPECT_EQ(Posts(game, "LevelOver", mark).size(), 1u);
}

TEST_F(King, StandsAtTheFirstSpotAndWalksToTheNextInFourAndAHalfSeconds) {
    ASSERT_NE(king(), nullptr);
    EXPECT_LT(ink::math::Distance(king()->ItemGO()->transform().position(), LayoutPoint("KingPos1")), 1e-4f);
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::NextPhase, {MsgArg{2}});
    // 269 / 60 = 4.483 s is short of the 4.5 s walk and 272 / 60 = 4.533 s is past it; ShowKingHP
    // marks the arrival.
    game.Step(269);  // 4.48 s
    EXPECT_TRUE(Posts(game, "ShowKingHP", mark).empty());
    game.Step(3);
    EXPECT_EQ(Posts(game, "ShowKingHP", mark).size(), 1u);
    EXPECT_LT(ink::math::Distance(king()->ItemGO()->transform().position(), LayoutPoint("KingPos2")), 1e-4f);
}

TEST_F(King, ADroppedKingNeitherWalksOnNorTakesBlows) {
    ink::Ref<ink::GameObject> body = king()->ItemGO();
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::NextPhase, {MsgArg{2}});
    // One second into a walk of 4.5 s, so the king is dropped between the two spots.
    game.Step(60);
    Send::SendMsg(SendType::KingExplored);  // the door bursting drops the king
    EXPECT_EQ(king(), nullptr);
    const ink::Vec3 where = body->transform().position();
    // 5 s is longer than the 3.5 s left of the walk: a walk still running would arrive and post
    // ShowKingHP.
    game.Step(300);
    Blow(8.0f);
    EXPECT_TRUE(Posts(game, "ShowKingHP", mark).empty());
    EXPECT_TRUE(Posts(game, "KingHPChange", mark).empty());
    EXPECT_TRUE(Posts(game, "LevelOver", mark).empty());
    EXPECT_EQ(body->transform().position(), where);
    // Dropping the king by KingExplored alone leaves its body active, unlike the burst by blows.
    EXPECT_TRUE(body->activeSelf());
}

}  // namespace
