/*
 * Steps the game five times from a fresh start and checks the banner lines, then the state path
 * None, Loading, Main.
 */
#include <gtest/gtest.h>

#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;

TEST(StartupScenario, BannerThenLoadingThenMainAndNoBattleWork) {
    GameHarness game;
    game.Step(5);
    auto logs = game.Lines("log");
    // The fatal form ends the test before logs[1] is indexed below.
    ASSERT_GE(logs.size(), 2u);
    EXPECT_EQ(logs[0]["text"], " Launch Awake Begin......");
    EXPECT_EQ(logs[1]["text"], " ZeltFrameWork Version:0.1.3");
    auto states = game.Lines("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["from"], "None");
    EXPECT_EQ(states[0]["to"], "Loading");
    EXPECT_EQ(states[1]["from"], "Loading");
    EXPECT_EQ(states[1]["to"], "Main");
    EXPECT_EQ(game.Snapshot()["state"], "Main");
}

}  // namespace
