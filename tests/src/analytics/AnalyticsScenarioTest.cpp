// The bundle in the whole game: started from the first scene before the level
// flow's first report, its events in the trace, its counters kept across runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Social.h"
#include "engine/store/Store.h"
#include "src/analytics/AnalyticsServiceWrapper.h"
#include "src/analytics/SDKBundle.h"
#include "src/framework/Send.h"
#include "tests/src/harness/GameHarness.h"

using inktest::GameHarness;
using namespace ZeltGames::Bundles::Internal;

namespace {

int CountLogsEndingWith(const GameHarness& game, const std::string& tail) {
    int n = 0;
    for (const auto& l : game.Lines("log")) {
        std::string t = l["text"];
        if (t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0) ++n;
    }
    return n;
}

std::vector<std::string> Progressions(const GameHarness& game) {
    std::vector<std::string> out;
    for (const auto& l : game.Lines("analytics"))
        if (l["kind"] == "progression") out.push_back(l["status"].get<std::string>() + " " + l["progress"].get<std::string>());
    return out;
}

}  // namespace

TEST(AnalyticsScenario, TheFirstSceneStartsTheServicesBeforeTheFirstFrame) {
    GameHarness game;
    // Ready at boot: the level flow reports its first level start inside the first frame.
    EXPECT_TRUE(ink::Analytics::IsInitialized());
    EXPECT_TRUE(ink::Attribution::IsStarted());
    EXPECT_TRUE(ink::Social::IsInitialized());
    game.Step(3);
    EXPECT_EQ(CountLogsEndingWith(game, " - SDKBundle/ZeltSDKBundle: Initializing Analytics"), 1);
    for (const auto& l : game.Lines("log")) {
        std::string text = l["text"];
        EXPECT_NE(text, "ZeltSDKBundle prefab HAS to be at the ROOT level!");
        EXPECT_NE(text, "Can't find ZeltSDKBundle Settings file.");
        EXPECT_EQ(text.find("SDKBundle settings"), std::string::npos) << text;
        EXPECT_EQ(text.find("dropped"), std::string::npos) << text;  // the stand-in refused nothing
    }
    // The shipped settings' placeholders are credentials like any other.
    for (const auto& l : game.trace()) EXPECT_EQ(l.dump().find("REPLACE_WITH_"), std::string::npos) << l.dump();
}

TEST(AnalyticsScenario, TheFirstLevelsStartAndEndReachTheService) {
    GameHarness game;
    game.Step(2);
    // The first level loads inside the first frame: its start must not be refused.
    EXPECT_EQ(Progressions(game), (std::vector<std::string>{"Start 1"}));
    Send::SendMsg(SendType::LevelOver);
    Send::SendMsg(SendType::LevelUp);
    game.Step();
    EXPECT_EQ(Progressions(game), (std::vector<std::string>{"Start 1", "Complete 1", "Start 2"}));
}

TEST(AnalyticsScenario, LevelProgressionReportsReachTheTrace) {
    GameHarness game;
    game.Step(2);
    size_t before = Progressions(game).size();
    // What the level flow does on a level load and at the level's end.
    ink::Analytics::ProgressionEvent(ink::ProgressionStatus::Start, "4");
    game.Step();
    ink::Analytics::ProgressionEvent(ink::ProgressionStatus::Fail, "4");
    // The bundle's own game events go the same way.
    SDKBundle::OnGameStarted("5");
    auto all = Progressions(game);
    ASSERT_EQ(all.size(), before + 3);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::string>{"Start 4", "Fail 4", "Start 5"}));
    EXPECT_EQ(AnalyticsServiceWrapper::QueuedCount(), 0u);
}

TEST(AnalyticsScenario, CountersSurviveARestartAndTheStartHappensOncePerProcess) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("inklegion-analytics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    std::filesystem::remove_all(dir);
    GameHarness::Options options;
    options.dataDir = dir;
    {
        GameHarness first(options);
        first.Step(2);
        SDKBundle::OnGameStarted("1");
        SDKBundle::GameSuccess("1");
        SDKBundle::OnGameStarted("2");
        SDKBundle::OnGameFinished(false, 33, "2");
        first.Step();
    }
    {
        GameHarness second(options);
        second.Step(2);
        EXPECT_EQ(ink::Store::GetInt("ZeltBundle_GameCount"), 2);
        EXPECT_EQ(ink::Store::GetInt("ZeltBundle_SuccessfulGameCount"), 1);
        EXPECT_EQ(ink::Store::GetString("ZeltBundle_Level"), "2");
        EXPECT_FLOAT_EQ(ink::Store::GetFloat("ZeltBundle_HighScore"), 33.0f);
        // The second session's bundle finds the services started: one handler set,
        // so one game start is one event.
        size_t before = Progressions(second).size();
        SDKBundle::OnGameStarted("3");
        EXPECT_EQ(Progressions(second).size(), before + 1);
        EXPECT_EQ(ink::Store::GetInt("ZeltBundle_GameCount"), 3);
    }
    std::filesystem::remove_all(dir);
}
