// Values read back from the store are outside input: a store written by another
// program (or edited by hand) must not break start-up.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/store/Store.h"
#include "src/game/economy/GradeMgr.h"
#include "tests/src/harness/GameHarness.h"

namespace {

using inktest::GameHarness;

struct StoredValues : ::testing::Test {
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ink-stored-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        ink::Store::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

bool Warned(const GameHarness& game, const std::string& key) {
    for (const auto& l : game.Lines("log"))
        if (l["level"] == "warning" && l["text"].get<std::string>().find("\"" + key + "\"") != std::string::npos)
            return true;
    return false;
}

// A grade whose experience need overflows an int, a negative level counter and a
// layout number past the last one read as their defaults, each with a warning;
// a counter at the top of the int range stays there.
TEST_F(StoredValues, OutOfRangeValuesStartTheGameOnTheirDefaultsWithAWarning) {
    ASSERT_TRUE(ink::Store::Open(dir));
    ink::Store::SetInt("Grade", 21474836);
    ink::Store::SetInt("LogLevel", -5);
    ink::Store::SetInt("LEVEL", 7);
    ink::Store::SetInt("BestScore", -1);
    ink::Store::SetInt("ZeltBundle_GameCount", INT_MAX);
    ink::Store::Close();

    GameHarness::Options options;
    options.dataDir = dir;
    GameHarness game(options);
    game.Step(3);
    auto snap = game.Snapshot();
    EXPECT_EQ(snap["levelCounter"], 1);
    EXPECT_EQ(snap["layout"], 1);
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), 1);
    EXPECT_EQ(GradeMgr::Instance().MaxExp(), 200);
    for (const char* key : {"Grade", "LogLevel", "LEVEL", "BestScore"}) EXPECT_TRUE(Warned(game, key)) << key;
    for (const auto& a : game.Lines("analytics")) {
        if (a["kind"] == "progression") {
            EXPECT_EQ(a["progress"], "1");
        }
    }
    EXPECT_EQ(ink::Store::GetInt("ZeltBundle_GameCount"), INT_MAX);
    EXPECT_EQ(ink::Store::GetInt("LogLevel"), 1) << "the default is written back";
}

// The highest grade whose need fits is taken as it is.
TEST_F(StoredValues, TheHighestGradeWhoseNeedFitsIsKept) {
    ASSERT_TRUE(ink::Store::Open(dir));
    ink::Store::SetInt("Grade", GradeMgr::kMaxStoredGrade);
    ink::Store::Close();
    GameHarness::Options options;
    options.dataDir = dir;
    GameHarness game(options);
    game.Step();
    EXPECT_EQ(GradeMgr::Instance().CurGrade(), GradeMgr::kMaxStoredGrade);
    EXPECT_EQ(GradeMgr::Instance().MaxExp(), GradeMgr::kMaxStoredGrade * 100 + 100);
    EXPECT_FALSE(Warned(game, "Grade"));
}

}  // namespace
