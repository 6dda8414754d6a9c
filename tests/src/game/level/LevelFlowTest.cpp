/*
 * Follows a level through the running game: start-up, level up, replay, level over and the entry
 * into battle. Tests drive it by posting messages, then compare the harness snapshot, the stored
 * values, the analytics events and the order of posts in the trace. Two numbers are kept apart
 * throughout: the layout, which cycles through 1 to 3, and the level counter, which only grows up
 * to the int maximum. The store tests write a save to disk first and boot the game from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/services/Analytics.h"
#include "engine/store/Store.h"
#include "src/data/LocalSave.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/level/BattleMgr.h"
#include "src/game/level/HouseMgr.h"
#include "src/game/level/LevelMgr.h"
#include "tests/src/game/level/LevelTestUtil.h"

namespace {

using inktest::GameHarness;
using leveltest::MessagesSince;
using leveltest::Progressions;

// The set picks these messages out of the trace; the vector beside it holds the same names in the
// order a load must post them. A message added to the load belongs in both.
const std::set<std::string> kLoadMessages = {"ClearSoldier", "ClearEnemy",    "ClearPoint",
                                             "ClearCreatePos", "DestroyPlayer", "CreatePlayer"};
const std::vector<std::string> kLoadOrder = {"ClearSoldier",   "ClearEnemy",    "ClearPoint",
                                             "ClearCreatePos", "DestroyPlayer", "CreatePlayer"};

// Boots the game with the analytics service running (so the level's progression
// events are kept) and plays the first frame, which runs the whole start-up.
void Boot(GameHarness& game) {
    // Has to come before the step, because the first frame already reports the start of the level.
    ink::Analytics::Initialize({"test-game-key", "test-secret-key"});
    game.Step();
}

struct LevelFlow : ::testing::Test {
    void SetUp() override { Boot(game); }
    GameHarness game;
};

TEST_F(LevelFlow, FirstStartWithAnEmptyStoreLoadsLayoutOneCounterOne) {
    auto snap = game.Snapshot();
    EXPECT_EQ(snap["state"], "Main");
    EXPECT_EQ(snap["layout"], 1);
    EXPECT_EQ(snap["levelCounter"], 1);
    EXPECT_EQ(snap["over"], false);
    EXPECT_EQ(snap["succeeded"], true);
    EXPECT_TRUE(LocalSave::HasKey("LEVEL"));
    EXPECT_TRUE(LocalSave::HasKey("LogLevel"));
    // The fallback 0 is no valid layout or counter here, so a missing key can't pass for the
    // expected 1.
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("LogLevel", 0), 1);
    EXPECT_EQ(Progressions(game), std::vector<std::string>{"Start 1"});
    EXPECT_EQ(MessagesSince(game, 0, kLoadMessages), kLoadOrder);

    // The layout copy sits under the environment and carries its named points.
    LevelMgr& level = LevelMgr::Instance();
    // These assertions stop the test before the pointers are used further down.
    ASSERT_NE(level.EnvTF, nullptr);
    ASSERT_NE(level.CurLevelInfo(), nullptr);
    ink::GameObject* layout = level.CurLevelInfo()->ItemGO();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->transform().parent(), level.EnvTF);
    EXPECT_NE(layout->transform().Find("CameraPos1"), nullptr);
    EXPECT_TRUE(ink::NavMesh::HasMesh());

    // The houses are the environment's house children, in child order.
    ink::Transform* houses = level.EnvTF->Find("building-2/house");
    ASSERT_NE(houses, nullptr);
    const auto& list = HouseMgr::Instance().HouseList();
    ASSERT_EQ(static_cast<int>(list.size()), houses->childCount());
    ASSERT_FALSE(list.empty());
    // Compares identity, so both membership and order must match.
    for (int i = 0; i < houses->childCount(); ++i) EXPECT_EQ(list[i].get(), &houses->GetChild(i)->gameObject());
}

TEST_F(LevelFlow, LevelUpCyclesTheLayoutAndCountsOnWithoutWrapping) {
    struct Expect {
        int layout, counter;
    };
    // From layout 1 the steps give 2, 3 and back to 1, while the counter goes on to 4.
    for (Expect e : {Expect{2, 2}, Expect{3, 3}, Expect{1, 4}}) {
        size_t mark = game.trace().size();
        // This handle doesn't keep the object alive: get returns null once the object is
        // destroyed, which lets the test see when that happens.
        ink::Ref<ink::GameObject> old = LevelMgr::Instance().CurLevelInfo()->ItemGO();
        Send::SendMsg(SendType::LevelUp);
        // The old layout lives on until the end of the frame; lookups already see the new one.
        EXPECT_NE(old.get(), nullptr);
        // No frame has run since the post, so the load is complete within it and both layouts
        // exist side by side.
        EXPECT_NE(LevelMgr::Instance().CurLevelInfo()->ItemGO(), old.get());
        EXPECT_EQ(MessagesSince(game, mark, kLoadMessages), kLoadOrder);
        // Ends the frame, which is when the old layout is really destroyed.
        game.Step();
        EXPECT_EQ(old.get(), nullptr);

        auto snap = game.Snapshot();
        EXPECT_EQ(snap["layout"], e.layout);
        EXPECT_EQ(snap["levelCounter"], e.counter);
        EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), e.layout);
        EXPECT_EQ(LocalSave::GetInt("LogLevel", 0), e.counter);
        EXPECT_EQ(Progressions(game).back(), "Start " + std::to_string(e.counter));
    }
    EXPECT_TRUE(ink::NavMesh::HasMesh());
}

TEST_F(LevelFlow, ReplayReloadsTheSameLayoutAndCounter) {
    // Moving to level 2 first tells a replay apart from a fall back to level 1.
    Send::SendMsg(SendType::LevelUp);
    game.Step();
    ink::Ref<ink::GameObject> before = LevelMgr::Instance().CurLevelInfo()->ItemGO();
    Send::SendMsg(SendType::Replay);
    game.Step();

    auto snap = game.Snapshot();
    EXPECT_EQ(snap["layout"], 2);
    EXPECT_EQ(snap["levelCounter"], 2);
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 2);
    EXPECT_EQ(before.get(), nullptr);
    EXPECT_NE(LevelMgr::Instance().CurLevelInfo()->ItemGO(), nullptr);
    // A replay reports its start again with the same number.
    EXPECT_EQ(Progressions(game), (std::vector<std::string>{"Start 1", "Start 2", "Start 2"}));
}

// A won level (flags untouched) reports complete, a lost one fail; both switch
// to GameOver inside the post.
struct LevelOverCase {
    bool lost;
    const char* report;
};
// Takes its parameter from GoogleTest's own base, so the test body creates and boots its own game,
// where LevelFlow does that in SetUp.
struct LevelOver : ::testing::TestWithParam<LevelOverCase> {};

TEST_P(LevelOver, ReportsTheOutcomeAndSwitchesToGameOverAtOnce) {
    GameHarness game;
    Boot(game);
    Send::SendMsg(SendType::LevelUp);
    game.Step();
    if (GetParam().lost) {
        // A lost level needs both flags here; the won case leaves them as the load set them.
        LevelMgr::Instance().CurLevelInfo()->SetSucceed(false);
        LevelMgr::Instance().CurLevelInfo()->IsOver = true;
    }
    Send::SendMsg(SendType::LevelOver);
    // Checked without a step in between: the state must have changed inside the post.
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
    // The LevelUp above brought the counter to 2, hence the number after the outcome.
    EXPECT_EQ(Progressions(game).back(), std::string(GetParam().report) + " 2");
    EXPECT_EQ(game.Snapshot()["succeeded"], !GetParam().lost);

    // The next load starts a fresh level, won until something loses it.
    Send::SendMsg(SendType::Replay);
    EXPECT_EQ(game.Snapshot()["over"], false);
    EXPECT_EQ(game.Snapshot()["succeeded"], true);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LevelOver,
                         ::testing::Values(LevelOverCase{false, "Complete"}, LevelOverCase{true, "Fail"}),
                         [](const auto& info) { return std::string(info.param.lost ? "Lost" : "Won"); });

TEST_F(LevelFlow, EnteringBattleLaysOutPointsThenSpawnsTheWave) {
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Wait);
    size_t mark = game.trace().size();
    // Switching the state runs both posts and sets the battle state before it returns, so no frame
    // is needed.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    EXPECT_EQ(MessagesSince(game, mark, {"CreatePoint", "CreateEnemy"}),
              (std::vector<std::string>{"CreatePoint", "CreateEnemy"}));
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
}

TEST(LevelStore, AStoredLayoutAboveThreeStartsAtOneAndTheCounterIsKept) {
    // The seed and the address of a local make it unlikely that two runs share a directory; taking
    // the address inside the initializer is allowed, as nothing is read from it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("ink-level-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(ink::Store::Open(dir));
    ink::Store::SetInt("LEVEL", 4);
    ink::Store::SetInt("LogLevel", 9);
    // Closed so that the game can open the same directory itself.
    ink::Store::Close();
    {
        GameHarness::Options options;
        options.dataDir = dir;
        // The inner block ends the game before the directory under it is removed.
        GameHarness game(options);
        Boot(game);
        EXPECT_EQ(game.Snapshot()["layout"], 1);
        EXPECT_EQ(game.Snapshot()["levelCounter"], 9);
        // The corrected layout is written back, so the stored 4 doesn't survive the start.
        EXPECT_EQ(LocalSave::GetInt("LEVEL", 0), 1);
        EXPECT_EQ(Progressions(game), std::vector<std::string>{"Start 9"});
    }
    std::filesystem::remove_all(dir);
}

TEST(LevelStore, TheCounterAtTheIntMaximumStaysThereOnLevelUp) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("ink-level-max-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + std::to_string(reinterpret_cast<uintptr_t>(&dir)));
    std::filesystem::create_directories(dir);
    const int max = std::numeric_limits<int>::max();
    ASSERT_TRUE(ink::Store::Open(dir));
    // Only the counter is stored, so the layout starts from its default of 1 and the level up
    // below leads to 2.
    ink::Store::SetInt("LogLevel", max);
    ink::Store::Close();
    {
        GameHarness::Options options;
        options.dataDir = dir;
        GameHarness game(options);
        Boot(game);
        EXPECT_EQ(game.Snapshot()["levelCounter"], max);
        Send::SendMsg(SendType::LevelUp);
        game.Step();
        // One more would overflow a signed int, which is undefined in C++, so the counter is held
        // while the layout still moves on.
        EXPECT_EQ(game.Snapshot()["levelCounter"], max);
        EXPECT_EQ(LocalSave::GetInt("LogLevel", 0), max);
        EXPECT_EQ(game.Snapshot()["layout"], 2);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
