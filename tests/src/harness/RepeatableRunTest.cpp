// Same seed and script, same trace; stamps that say when, not how long.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "src/framework/GameStateMgr.h"
#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;
using nlohmann::json;

// The start button, then a stroke from one start point to the other.
json Script() {
    return json::parse(R"([
      {"frame": 30, "do": "click", "button": "MainWindow/Root/btnStart"},
      {"frame": 60, "do": "down", "world": [-2, 2.3, -22]},
      {"frame": 70, "do": "move", "world": [0, 2.3, -21]},
      {"frame": 80, "do": "up", "world": [3, 2.3, -19.5]}
    ])");
}

// The trace as text, with the wall-clock stamps that log formats carry blanked.
std::vector<std::string> Lines(const GameHarness& game) {
    static const std::regex clock(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    std::vector<std::string> out;
    for (const auto& line : game.trace()) out.push_back(std::regex_replace(line.dump(), clock, "<clock>"));
    return out;
}

TEST(RepeatableRun, TheSameSeedAndScriptGiveTheSameTraceWithoutTimings) {
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        GameHarness::Options o;
        o.seed = 9;
        o.inputScript = Script();
        GameHarness game(o);
        game.Step(400);
        lines = Lines(game);
    }
    ASSERT_GT(runs[0].size(), 30u);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) ASSERT_EQ(runs[0][i], runs[1][i]) << "line " << i;
    // Durations differ from run to run: none is written into the trace.
    static const std::regex duration(R"(\d+(\.\d+)? ?(ms|µs|us)\b)");
    for (const std::string& l : runs[0]) EXPECT_FALSE(std::regex_search(l, duration)) << l;
}

TEST(RepeatableRun, AScriptStepIsStampedWithTheFrameAndTimeItTakesEffectIn) {
    GameHarness::Options o;
    o.inputScript = Script();
    GameHarness game(o);
    game.Step(40);
    const auto states = game.Lines("state");
    ASSERT_FALSE(states.empty());
    const auto& battle = states.back();
    EXPECT_EQ(battle["to"], "Battle");
    EXPECT_EQ(battle["f"], 30);
    EXPECT_NEAR(battle["t"].get<double>(), 31.0 / 60.0, 1e-5) << "the time of frame 30, not of frame 29";
}

TEST(RepeatableRun, AStateOutsideTheEnumerationIsWrittenAsItsNumber) {
    GameHarness game;
    game.Step(2);
    GameStateMgr::Instance().SwitchState(static_cast<GameState>(7));
    const auto states = game.Lines("state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["from"], "Main");
    EXPECT_EQ(states.back()["to"], 7);
    EXPECT_EQ(game.Snapshot()["state"], 7);
}

}  // namespace
