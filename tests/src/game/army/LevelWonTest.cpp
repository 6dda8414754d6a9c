// The committed winning scenario, read as the level's whole sequence: phases,
// final stretch, boss, door, robbers and one LevelOver half a second after the
// last robber's clean-up.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/src/game/army/ArmyTestUtil.h"

namespace {

using inktest::GameHarness;

TEST(LevelWon, TheTraceShowsTheLevelsSequenceAndOneWinAfterTheLastRobber) {
    std::ifstream in(std::string(INK_SCENARIOS) + "/level-won.json");
    ASSERT_TRUE(in) << "tests/scenarios/level-won.json";
    GameHarness::Options options;
    options.seed = 7;
    options.inputScript = nlohmann::json::parse(in);
    GameHarness game(options);
    game.Step(3300);

    // The first post of each step of the sequence, in this order.
    const std::vector<std::string> sequence = {
        "CreatePoint", "CreateEnemy", "CreateSoldier", "CreateOver", "EnemyDown", "NextPhase", "ToNextPhase",
        "EnemyClear", "ClearSoldier", "CreateBoss", "CreateFinalSoldierOver", "SmashFloor", "HitBoss",
        "SoldierSearchDoor", "BossDown", "HitDoor", "DoorBroke", "LevelOver"};
    size_t next = 0;
    int lastRobberFrame = -1, levelOverFrame = -1;
    int rams = 0, doorBlows = 0;
    for (const auto& l : game.trace()) {
        if (l["ev"] != "msg") continue;
        const std::string id = l["id"];
        if (next < sequence.size() && id == sequence[next]) ++next;
        if (id == "HitBoss") ++rams;
        if (id == "HitDoor") ++doorBlows;
        if (id == "SoldierDown" && levelOverFrame < 0) lastRobberFrame = l["f"];
        if (id == "LevelOver") levelOverFrame = l["f"];
    }
    EXPECT_EQ(next, sequence.size()) << "the sequence stops before " << sequence[std::min(next, sequence.size() - 1)];
    EXPECT_EQ(rams, 18);
    EXPECT_EQ(doorBlows, 6);
    ASSERT_GE(levelOverFrame, 0);
    EXPECT_NEAR(levelOverFrame - lastRobberFrame, 31, 1) << "the clean-up's frame, then 0.5 s";
    auto end = game.Snapshot();
    EXPECT_EQ(end["state"], "GameOver");
    EXPECT_EQ(end["succeeded"], true);
}

}  // namespace
