// Spawn positions taken from the drawn line, and the phase counter.
#include <gtest/gtest.h>

#include <vector>

#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "tests/src/game/army/ArmyTestUtil.h"

namespace {

using armytest::Posts;
using inktest::GameHarness;

// The send is handled at once, so positions can be read without a step. For an accepted position,
// `count` is what GetLineIndex gives back under its number.
void Offer(float x, float z, int count) {
    Send::SendMsg(SendType::AddSoldierCreatePos, {MsgArg{ink::Vec3{x, 2.3f, z}}, MsgArg{count}});
}

struct SpawnPositions : ::testing::Test {
    void SetUp() override { game.Step(); }
    GameHarness game;
};

TEST_F(SpawnPositions, ACandidateIsAcceptedOnlyAtLeastSevenTenthsFromEveryAcceptedOne) {
    SoldierMgr& army = SoldierMgr::Instance();
    size_t mark = game.trace().size();
    Offer(0, 0, 20);
    Offer(0.69f, 0, 40);  // too close to the first
    Offer(0.7f, 0, 60);   // exactly far enough
    // It lies sqrt(0.01 + 0.25) = 0.51 from the first but sqrt(0.36 + 0.25) = 0.78 from the
    // second, so comparing with the latest position alone would let it in.
    Offer(0.1f, 0.5f, 80);  // doubling back near the first
    Offer(1.7f, 0, 100);
    ASSERT_EQ(army.SoldierCreatePosList().size(), 3u);
    EXPECT_FLOAT_EQ(army.SoldierCreatePosList()[1].x, 0.7f);
    // Position numbers are 1-based and remember the line's sample count then.
    EXPECT_EQ(army.GetLineIndex(1), 20);
    EXPECT_EQ(army.GetLineIndex(2), 60);
    // Refused offers take no number: the fifth offer is position 3 and keeps its count of 100,
    // while 4 and 0 have no entry and give 0.
    EXPECT_EQ(army.GetLineIndex(3), 100);
    EXPECT_EQ(army.GetLineIndex(4), 0);
    EXPECT_EQ(army.GetLineIndex(0), 0);
    auto marks = Posts(game, "AddLinePoint", mark);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[2]["args"][1], 3);
    EXPECT_EQ(marks[1]["args"][0][0].get<float>(), 0.7f);
}

TEST_F(SpawnPositions, AnExistingLineIndexIsNotOverwrittenAfterATruncation) {
    SoldierMgr& army = SoldierMgr::Instance();
    for (int i = 0; i < 5; ++i) Offer(static_cast<float>(i), 0, 20 * (i + 1));
    Send::SendMsg(SendType::CreateTruncation, {MsgArg{3}});
    EXPECT_EQ(army.SoldierCreatePosList().size(), 3u);
    Offer(9, 0, 999);  // becomes position 4 again; its old entry stays
    EXPECT_EQ(army.SoldierCreatePosList().size(), 4u);
    // Truncation cuts positions but leaves their line indexes, so position 4 still answers with 20
    // * 4 = 80, not 999.
    EXPECT_EQ(army.GetLineIndex(4), 80);
    Send::SendMsg(SendType::CreateTruncation, {MsgArg{4}});  // k equal to the count removes all
    EXPECT_TRUE(army.SoldierCreatePosList().empty());
    Send::SendMsg(SendType::ClearCreatePos);
    EXPECT_TRUE(army.posDic().empty());
}

TEST_F(SpawnPositions, TwoRequestsForTheSamePhaseAdvanceItOnce) {
    SoldierMgr& army = SoldierMgr::Instance();
    EXPECT_EQ(game.Snapshot()["phase"], 1);
    EXPECT_EQ(game.Snapshot()["phases"], 2);
    size_t mark = game.trace().size();
    // The argument is the phase to reach, so the second request finds the phase already at 2 and
    // posts nothing.
    Send::SendMsg(SendType::NextPhase, {MsgArg{2}});
    Send::SendMsg(SendType::NextPhase, {MsgArg{2}});
    EXPECT_EQ(army.curPhase(), 2);
    EXPECT_EQ(Posts(game, "ToNextPhase", mark).size(), 1u);
}

TEST(SpawnPositionsLayouts, LayoutThreeHasThreePhases) {
    GameHarness game;
    game.Step();
    for (int layout : {2, 3}) {
        // Each LevelUp moves one layout on and starts again at phase 1, so the loop has to run in
        // the order 2, 3.
        Send::SendMsg(SendType::LevelUp);
        game.Step();
        EXPECT_EQ(game.Snapshot()["layout"], layout);
        EXPECT_EQ(game.Snapshot()["phases"], layout == 3 ? 3 : 2);
        EXPECT_EQ(game.Snapshot()["phase"], 1);
    }
}

}  // namespace
