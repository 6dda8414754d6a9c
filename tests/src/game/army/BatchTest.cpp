// Batches of soldiers along the drawn line, the number-changing gates and the
// ways a soldier leaves the field, seen through the soldier manager.
#include <gtest/gtest.h>

#include <vector>

#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "tests/src/game/army/ArmyTestUtil.h"

namespace {

using armytest::Posts;
using armytest::Spawn;
using inktest::GameHarness;

// Copies the bodies' raw pointers in list order, so a test can compare who stood there before and
// after a removal.
std::vector<ink::GameObject*> Bodies() {
    std::vector<ink::GameObject*> out;
    for (const auto& s : SoldierMgr::Instance().ItemList()) out.push_back(s->ItemGO());
    return out;
}

struct Army : ::testing::Test {
    void SetUp() override { game.Step(); }
    // Returns the manager's own list by reference, so each call sees its current content; a test
    // that needs an earlier state has to copy it.
    const SoldierMgr::SoldierList& list() { return SoldierMgr::Instance().ItemList(); }
    GameHarness game;
};

TEST_F(Army, ABatchCreatesOneSoldierPerPositionEverySixHundredthsInDrawingOrder) {
    size_t mark = game.trace().size();
    for (int i = 0; i < 10; ++i)
        Send::SendMsg(SendType::AddSoldierCreatePos, {MsgArg{ink::Vec3{-4.5f + i, 2.3f, -20}}, MsgArg{20 * (i + 1)}});
    Send::SendMsg(SendType::CreateSoldier);
    EXPECT_EQ(list().size(), 1u);  // the first at once
    game.Step(3);
    EXPECT_EQ(list().size(), 1u);  // 0.05 s
    game.Step(1);
    EXPECT_EQ(list().size(), 2u);  // 0.067 s
    // Each wait of 0.06 s rounds up to 4 frames of 1/60 s and starts afresh, so 32 frames bring
    // exactly eight more soldiers, 2 + 8 = 10.
    game.Step(4 * 8);
    EXPECT_EQ(list().size(), 10u);
    // A full list doesn't end the batch: CreateOver comes one more 4-frame wait after the last
    // soldier.
    EXPECT_TRUE(Posts(game, "CreateOver", mark).empty());
    game.Step(4);
    EXPECT_EQ(Posts(game, "ClearLine", mark).size(), 1u);
    EXPECT_EQ(Posts(game, "CreateOver", mark).size(), 1u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(list()[i]->ItemGO()->transform().position().x, -4.5f + i, 1e-4);
        EXPECT_EQ(list()[i]->State(), SoldierState::SearchEnemy);
        EXPECT_FALSE(list()[i]->IsCopy());
    }
    EXPECT_EQ(SoldierMgr::Instance().CurSoldierCount(), 10);
    EXPECT_TRUE(SoldierMgr::Instance().SoldierCreatePosList().empty());

    // The line is eaten behind the soldiers: 0.4 s after each one, up to the
    // newest soldier's position; after the batch, an index with no entry (0).
    game.Step(30);
    auto eaten = Posts(game, "ClearLittleLine", mark);
    ASSERT_EQ(eaten.size(), 10u);
    // The seventh soldier comes at frame 6 * 4 = 24, which is 0.4 s, and its position was offered
    // with count 20 * 7 = 140.
    EXPECT_EQ(eaten[0]["args"][0], 140);  // 0.4 s in, the batch is at its seventh soldier
    EXPECT_EQ(eaten.back()["args"][0], 0);
    auto counts = Posts(game, "SoldierCountChange", mark);
    EXPECT_EQ(counts.back()["args"][0], 10);
}

TEST_F(Army, GatesDoubleHalveAddAndSubtract) {
    Spawn(game, 7);
    std::vector<ink::GameObject*> first = Bodies();
    Send::SendMsg(SendType::ToDouble);
    EXPECT_EQ(list().size(), 14u);
    EXPECT_EQ(SoldierMgr::Instance().CurSoldierCount(), 14);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_TRUE(list()[7 + i]->IsCopy());
        EXPECT_EQ(list()[7 + i]->State(), SoldierState::SearchEnemy);
        EXPECT_NEAR(ink::math::Distance(list()[7 + i]->ItemGO()->transform().position(),
                                        first[i]->transform().position()),
                    0, 1e-4);
    }

    // Halving 14 removes 7, the oldest first, one per frame.
    Send::SendMsg(SendType::ToHalve);
    EXPECT_EQ(list().size(), 13u);  // the first step runs at once
    // Six more removals are due, one per frame; the seventh frame is slack and must remove nothing
    // further.
    game.Step(7);
    ASSERT_EQ(list().size(), 7u);
    for (ink::GameObject* go : first) EXPECT_FALSE(go->activeSelf());

    Send::SendMsg(SendType::Plus, {MsgArg{10}, MsgArg{ink::Vec3{1, 2.3f, -18}}});
    EXPECT_EQ(list().size(), 17u);
    EXPECT_EQ(Posts(game, "SoldierCountChange").back()["args"][0], 17);
    for (size_t i = 7; i < 17; ++i) {
        EXPECT_EQ(list()[i]->State(), SoldierState::SearchEnemy);
        EXPECT_NEAR(ink::math::Distance(list()[i]->ItemGO()->transform().position(), ink::Vec3{1, 2.3f, -18}), 0,
                    1e-4);
    }
    Send::SendMsg(SendType::Plus, {MsgArg{0}, MsgArg{ink::Vec3{0, 0, 0}}});
    EXPECT_EQ(list().size(), 17u);

    // Subtracting 10 from 17 leaves the seven most recent.
    std::vector<ink::GameObject*> before = Bodies();
    Send::SendMsg(SendType::Subtract, {MsgArg{10}});
    game.Step(12);
    // Compares pointers and order: the 17 - 10 = 7 bodies from index 10 on, so the oldest went
    // first and the rest kept their order.
    EXPECT_EQ(Bodies(), std::vector<ink::GameObject*>(before.begin() + 10, before.end()));
}

TEST_F(Army, CountedRemovalsTakeNoMoreThanThereAre) {
    struct Case {
        int soldiers;
        SendType gate;
        size_t left;
    };
    // Subtracting 10 from 4 stops at 0. Halving removes half rounded down: 7 / 2 = 3 leaves 4, and
    // 1 / 2 = 0 leaves a lone soldier standing.
    for (Case c : {Case{4, SendType::Subtract, 0}, Case{12, SendType::Subtract, 2}, Case{7, SendType::ToHalve, 4},
                   Case{1, SendType::ToHalve, 1}}) {
        SCOPED_TRACE(c.soldiers);
        // The cases share one harness, so soldiers left by the previous case are removed first and
        // get 40 frames to finish going.
        Send::SendMsg(SendType::ClearSoldier);
        game.Step(40);
        Spawn(game, c.soldiers);
        if (c.gate == SendType::Subtract)
            Send::SendMsg(c.gate, {MsgArg{10}});
        else
            Send::SendMsg(c.gate);
        game.Step(12);
        EXPECT_EQ(list().size(), c.left);
        EXPECT_EQ(SoldierMgr::Instance().CurSoldierCount(), static_cast<int>(c.left));
    }
}

TEST_F(Army, AStruckSoldierLeavesTheCountAtOnceAndLiesForOnePointSevenSeconds) {
    Spawn(game, 3);
    ink::GameObject* victim = list()[1]->ItemGO();
    // The shared pointer keeps the view readable after the manager has dropped it from its list.
    std::shared_ptr<SodierView> view = list()[1];
    ink::GameObject* killer = list()[0]->ItemGO();  // any object will do as the killer
    Send::SendMsg(SendType::SoldierDown, {MsgArg{victim}, MsgArg{killer}});
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(SoldierMgr::Instance().CurSoldierCount(), 2);
    EXPECT_EQ(victim->tag(), "Dead");
    EXPECT_EQ(view->State(), SoldierState::Dead);
    EXPECT_TRUE(view->IsDown);
    Send::SendMsg(SendType::SoldierDown, {MsgArg{victim}, MsgArg{killer}});  // twice: nothing more
    EXPECT_EQ(list().size(), 2u);
    // 101 / 60 = 1.683 s is just short of 1.7 s and 103 / 60 = 1.717 s just past it; frame 102
    // falls on 1.7 s itself, where clock rounding could decide either way, so it goes unchecked.
    game.Step(101);  // 1.68 s
    EXPECT_TRUE(victim->activeSelf());
    game.Step(2);
    EXPECT_FALSE(victim->activeSelf());
    EXPECT_TRUE(view->IsCleared());

    // A removal by a wall hit: at once, and only for a living soldier.
    ink::GameObject* other = list()[0]->ItemGO();
    Send::SendMsg(SendType::ClearOneSoldier, {MsgArg{other}});
    EXPECT_EQ(list().size(), 1u);
    EXPECT_FALSE(other->activeSelf());
    Send::SendMsg(SendType::ClearOneSoldier, {MsgArg{other}});
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(Army, TheFullRemovalKeepsTheCountUntilItEndsAndSparesSoldiersMadeMeanwhile) {
    Spawn(game, 20, -9.5f);
    // A copy, not a reference: it holds the twenty views for the check at the end, after the
    // manager's list has let them go.
    SoldierMgr::SoldierList old = list();
    size_t mark = game.trace().size();
    Send::SendMsg(SendType::ClearSoldier);
    EXPECT_EQ(SoldierMgr::Instance().KingItem(), nullptr);
    game.Step(5);
    Send::SendMsg(SendType::AddSoldierCreatePos, {MsgArg{ink::Vec3{0, 2.3f, -16}}, MsgArg{20}});
    Send::SendMsg(SendType::CreateSoldier);  // a quick stroke while the removal runs
    game.Step(10);
    // 15 frames in, the removal still runs, so the count is the 20 old soldiers plus the new one.
    EXPECT_EQ(SoldierMgr::Instance().CurSoldierCount(), 21);
    game.Step(10);
    EXPECT_EQ(SoldierMgr::Instance().CurSoldierCount(), 1);
    ASSERT_EQ(list().size(), 1u);
    EXPECT_NEAR(list()[0]->ItemGO()->transform().position().z, -16, 1e-4);
    for (const auto& s : old) EXPECT_TRUE(s->IsCleared());
    auto counts = Posts(game, "SoldierCountChange", mark);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back()["args"][0], 1);
    // The last post is the drop to 1; left in, it would fail the loop below.
    counts.pop_back();
    for (const auto& c : counts) EXPECT_GE(c["args"][0].get<int>(), 20) << "the count drops when the removal ends";
    EXPECT_TRUE(Posts(game, "CreateBoss", mark).empty());  // not the final stretch
}

}  // namespace
