// Gold in the running game: earned through AddGold, shown in the trace and the
// snapshot, set back to 0 by every level build, counted on the result screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/UISystem.h"
#include "engine/ui/Text.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/ui/WindowMgr.h"
#include "src/ui/windows/GameOverWindow.h"
#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;
using Pairs = std::vector<std::vector<int>>;

// The payloads of the GoldChange posts from trace index `from` on.
Pairs GoldChanges(const GameHarness& game, size_t from = 0) {
    Pairs out;
    const auto& trace = game.trace();
    for (size_t i = from; i < trace.size(); ++i) {
        if (trace[i]["ev"] != "msg" || trace[i]["id"] != "GoldChange") continue;
        std::vector<int> args;
        for (const auto& a : trace[i]["args"]) args.push_back(a.get<int>());
        out.push_back(args);
    }
    return out;
}

void AddGold(int amount) { Send::SendMsg(SendType::AddGold, {MsgArg{amount}}); }

TEST(GoldScenario, StartUpBuildsTheFirstLevelWithNoGold) {
    GameHarness game;
    game.Step();
    EXPECT_EQ(game.Snapshot()["gold"], 0);
    // The first build resets gold before anything is registered: one [0, 0].
    EXPECT_EQ(GoldChanges(game), (Pairs{{0, 0}}));
}

// Coins add one at a time; the next build, whether the next level or a replay,
// posts the whole loss and leaves 0.
struct BuildCase {
    SendType build;
    const char* name;
};
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }
struct GoldPerLevel : ::testing::TestWithParam<BuildCase> {};

TEST_P(GoldPerLevel, CoinsCountUpAndTheNextBuildSetsGoldBackToZero) {
    GameHarness game;
    game.Step();
    size_t mark = game.trace().size();
    AddGold(1);
    AddGold(1);
    EXPECT_EQ(GoldChanges(game, mark), (Pairs{{1, 1}, {1, 2}}));
    game.Step();
    EXPECT_EQ(game.Snapshot()["gold"], 2);

    mark = game.trace().size();
    Send::SendMsg(GetParam().build);
    EXPECT_EQ(GoldChanges(game, mark), (Pairs{{-2, 0}}));
    game.Step();
    EXPECT_EQ(game.Snapshot()["gold"], 0);

    // The new level earns from 0 again.
    AddGold(1);
    EXPECT_EQ(game.Snapshot()["gold"], 1);
}

INSTANTIATE_TEST_SUITE_P(Builds, GoldPerLevel,
                         ::testing::Values(BuildCase{SendType::LevelUp, "NextLevel"},
                                           BuildCase{SendType::Replay, "Replay"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GoldScenario, TheResultScreenCountsTheLevelsGoldAndNextStartsTheNextLevelAtZero) {
    GameHarness game;
    game.Step(2);
    for (int i = 0; i < 3; ++i) AddGold(1);
    Send::SendMsg(SendType::LevelOver);
    ASSERT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
    auto* result = dynamic_cast<GameOverWindow*>(WindowMgr::Instance().GetWindow(GameOverWindow::kClassName));
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->txtGold, nullptr);
    game.Step(40);
    EXPECT_EQ(result->txtGold->text(), "3");

    size_t mark = game.trace().size();
    std::string error;
    ASSERT_TRUE(ink::UI::ClickButtonAt("GameOverWindow/Root/View_WinView/btnNext", error)) << error;
    EXPECT_EQ(GoldChanges(game, mark), (Pairs{{-3, 0}}));
    EXPECT_EQ(game.Snapshot()["gold"], 0);
}

}  // namespace
