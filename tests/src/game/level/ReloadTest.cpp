// A level reloaded (Replay or LevelUp, as the result screen does it) at any
// moment of a battle: nothing of the old level acts in the new one. The winning
// scenario is played up to a moment, the level is reloaded, and then the main
// screen stays silent and the next battle starts clean.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/drawing/DrawRangeContrl.h"
#include "tests/src/game/level/LevelTestUtil.h"

namespace {

using inktest::GameHarness;

nlohmann::json WonScript() {
    std::ifstream in(std::string(INK_SCENARIOS) + "/level-won.json");
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

// The frame of the first post of `id` in the trace, or -1.
int FirstPost(const GameHarness& game, const std::string& id) {
    for (const auto& l : game.trace())
        if (l["ev"] == "msg" && l["id"] == id) return l["f"];
    return -1;
}

struct Moment {
    const char* after;  // the message whose first post starts the count
    int frames;         // frames after it
    bool levelUp;       // LevelUp instead of Replay
};

// Posts that a battle without strokes never makes in its first seconds: any of
// them after a reload comes from the old level.
const std::set<std::string> kOldLevelPosts = {
    "ClearLine",   "ClearSoldier", "CreateBoss",     "CreateFinalSoldierOver", "SmashFloor", "HitBoss",
    "BossDown",    "HitDoor",      "DoorBroke",      "SoldierSearchDoor",      "SoldierDown", "LevelOver",
    "EnemyClear",  "KingHPChange", "CreateSoldier",  "NextPhase",              "ToNextPhase", "ClearLittleLine",
    "ReDrawLine",  "EnemyDown",    "ClearLineImmediately"};

// Each moment is its own case (its own process under ctest): a case plays the
// winning run up to the moment's message, then the same run again with the
// script cut at the reload.
const Moment kMoments[] = {
    {"CreateSoldier", 20, false},  // soldiers walking, the line being consumed
    {"ClearLine", 0, true},        // the line being erased
    {"NextPhase", 1, false},       {"ToNextPhase", 2, true},
    {"EnemyClear", 5, false},      // within the delay before the final stretch
    {"EnemyClear", 80, true},      // the stretch running
    {"CreateBoss", 1, false},      {"SmashFloor", 0, true},  {"HitBoss", 3, false},
    {"BossDown", 1, true},         {"HitDoor", 1, false},    {"DoorBroke", 1, true},
    {"SoldierDown", 0, false},     // robbers running to the houses
};

class Reload : public ::testing::TestWithParam<Moment> {};

TEST_P(Reload, NothingOfTheOldLevelActsInTheNewOne) {
    ASSERT_FALSE(WonScript().is_null()) << "tests/scenarios/level-won.json";
    const Moment& m = GetParam();
    int first = -1;
    {
        GameHarness::Options options;
        options.seed = 7;
        options.inputScript = WonScript();
        GameHarness won(options);
        won.StepUntil([&] { return FirstPost(won, m.after) >= 0; }, 3300);
        first = FirstPost(won, m.after);
    }
    ASSERT_GE(first, 0) << m.after << " is never posted in the winning run";
    const int at = first + m.frames;
    SCOPED_TRACE(std::string(m.levelUp ? "LevelUp" : "Replay") + " " + std::to_string(m.frames) +
                 " frames after " + m.after + " (frame " + std::to_string(at) + ")");

    // The same run, without the script's steps from the reload on.
    nlohmann::json script = nlohmann::json::array();
    for (const auto& step : WonScript())
        if (step["frame"].get<int>() < at) script.push_back(step);
    GameHarness::Options options;
    options.seed = 7;
    options.inputScript = script;
    GameHarness game(options);
    ASSERT_TRUE(game.StepUntil([&] { return FirstPost(game, m.after) >= 0; }, at + 10));
    game.Step(m.frames);
    ASSERT_EQ(game.Snapshot()["state"], "Battle");

    Send::SendMsg(m.levelUp ? SendType::LevelUp : SendType::Replay);
    GameStateMgr::Instance().SwitchState(GameState::Main);
    const size_t reloaded = game.trace().size();
    game.Step(150);
    // The load's own removal of the old army takes a frame a soldier and
    // reports the count as it goes; nothing else may post.
    std::vector<std::string> posts = leveltest::MessagesSince(game, reloaded);
    std::erase(posts, "SoldierCountChange");
    EXPECT_EQ(posts, std::vector<std::string>{}) << "posts on the main screen after the reload";

    GameStateMgr::Instance().SwitchState(GameState::Battle);
    const size_t started = game.trace().size();
    game.Step(400);
    EXPECT_EQ(leveltest::MessagesSince(game, started, kOldLevelPosts), std::vector<std::string>{})
        << "posts in the next battle";
    auto snap = game.Snapshot();
    EXPECT_EQ(snap["state"], "Battle");
    EXPECT_EQ(snap["over"], false);
    EXPECT_EQ(snap["phase"], 1);
    EXPECT_EQ(snap["soldiers"], 0);
    EXPECT_EQ(snap["kingHP"], 8.0);
    EXPECT_FALSE(DrawRangeContrl::Instance().IsFinal);
    if (ink::GameObject* parent = DrawRangeContrl::Instance().DrawRangeParent()) {
        EXPECT_EQ(parent->transform().localScale(), (ink::Vec3{1, 1, 1}));
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, Reload, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<Moment>& info) {
                             const Moment& m = info.param;
                             return std::string(m.levelUp ? "LevelUp" : "Replay") + std::to_string(m.frames) +
                                    "FramesAfter" + m.after;
                         });

}  // namespace
