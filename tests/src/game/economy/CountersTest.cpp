// The grade, score and settings counters over an in-memory store, with every
// post recorded by the bus observer.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/store/Store.h"
#include "src/data/RefEnums.h"
#include "src/framework/Send.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/economy/GradeMgr.h"
#include "src/game/economy/ScoreMgr.h"
#include "src/game/economy/SettingsMgr.h"
#include "tests/src/common/PostText.h"

namespace {

// The managers are reached through Instance and outlive a single test, so SetUp resets what they
// read, the store, and each test calls Init on the manager it uses where old state would matter.
struct Counters : ::testing::Test {
    void SetUp() override {
        // Without this, a grade or best score saved by an earlier test would still be there, and
        // the cases that expect an absent key would fail.
        ink::Store::DeleteAll();
        Send::SetObserver([this](SendType t, MsgArgs a) { posts.push_back(inktest::DescribePost(t, a)); });
    }
    // The observer captures this fixture by pointer, so it has to go before the fixture does; a
    // later post would otherwise write into a destroyed vector.
    void TearDown() override { Send::SetObserver(nullptr); }
    std::vector<std::string> posts;
};
using Posts = std::vector<std::string>;

// storedGrade is used only when stored is true. need is the experience the grade asks for; the
// values expected in these tests, 200, 300, 400 and 500 for grades 1 to 4, fit 100 x (grade + 1).
struct GradeCase {
    bool stored;
    int storedGrade;
    int grade, need;
};
// GoogleTest finds this overload by argument-dependent lookup and prints its text, not the raw
// bytes, for a failing case.
void PrintTo(const GradeCase& c, std::ostream* os) { *os << (c.stored ? "stored " + std::to_string(c.storedGrade) : "none"); }
struct GradeInit : Counters, ::testing::WithParamInterface<GradeCase> {};

TEST_P(GradeInit, ReadsTheStoredGradeDefaultOneAndPostsNothing) {
    if (GetParam().stored) ink::Store::SetInt("Grade", GetParam().storedGrade);
    GradeMgr& g = GradeMgr::Instance();
    g.Init();
    EXPECT_EQ(g.CurGrade(), GetParam().grade);
    EXPECT_EQ(g.MaxExp(), GetParam().need);
    EXPECT_EQ(g.CurExp(), 0);
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(ink::Store::HasKey("Grade"), GetParam().stored);  // reading writes nothing
}

INSTANTIATE_TEST_SUITE_P(Store, GradeInit,
                         ::testing::Values(GradeCase{false, 0, 1, 200}, GradeCase{true, 4, 4, 500}),
                         [](const auto& info) { return std::string(info.param.stored ? "Stored" : "Fresh"); });

TEST_F(Counters, ReachingTheExperienceNeedRaisesOneGradeAndCarriesTheRest) {
    GradeMgr& g = GradeMgr::Instance();
    g.Init();
    g.SetCurExp(150);
    // The three numbers are the change, the experience held afterwards and the need of the current
    // grade.
    EXPECT_EQ(posts, (Posts{"ExpChange 150 150 200"}));
    posts.clear();

    // The change counts from the 150 already held: 450 - 150 = 300. The grade takes its need of
    // 200, so 250 stay, now measured against the 300 of grade 2.
    g.SetCurExp(450);  // needs 200 at grade 1
    EXPECT_EQ(posts, (Posts{"GradeChange 1 2", "ExpChange 300 250 300"}));
    EXPECT_EQ(g.CurGrade(), 2);
    EXPECT_EQ(g.CurExp(), 250);
    EXPECT_EQ(ink::Store::GetInt("Grade", 0), 2);
    posts.clear();

    // However far past the need, one assignment raises one grade.
    const MsgArg add[] = {MsgArg{5000}};
    // The handler is called directly, without the bus, so no ExpAdd post is recorded. 250 + 5000 =
    // 5250, less the need of 300, leaves 4950 at grade 3, although that is still far above the new
    // need of 400.
    g.OnExpAdd(add);
    EXPECT_EQ(posts, (Posts{"GradeChange 1 3", "ExpChange 5000 4950 400"}));
    EXPECT_EQ(g.CurGrade(), 3);
}

TEST_F(Counters, ExactlyTheNeedGradesUpToZeroExperience) {
    GradeMgr& g = GradeMgr::Instance();
    g.Init();
    // The comparison includes equality: 200 - 200 = 0 is carried over, while the posted change is
    // still the full 200.
    g.SetCurExp(200);
    EXPECT_EQ(posts, (Posts{"GradeChange 1 2", "ExpChange 200 0 300"}));
}

TEST_F(Counters, ScoreAboveTheStoredBestStoresItAndPostsTheTaskCounterFirst) {
    ink::Store::SetInt("BestScore", 50);
    ScoreMgr& s = ScoreMgr::Instance();
    s.Init();
    EXPECT_EQ(s.BestScore(), 50);
    EXPECT_TRUE(posts.empty());

    s.SetScore(30);  // below the best: only the score moves
    EXPECT_EQ(posts, (Posts{"ScoreChange 30 30"}));
    EXPECT_EQ(ink::Store::GetInt("BestScore", 0), 50);
    posts.clear();

    // The change is taken from the last score and not from the best: 80 - 30 = 50. The best is
    // already raised when the task post is followed by the score post.
    s.SetScore(80);
    EXPECT_EQ(posts, (Posts{"TaskValueChange BestScore", "ScoreChange 50 80"}));
    EXPECT_EQ(s.BestScore(), 80);
    EXPECT_EQ(ink::Store::GetInt("BestScore", 0), 80);
    posts.clear();

    // An unchanged score is still posted, with a change of 0, but no task counter goes out.
    s.SetScore(80);  // equal to the best is not above it
    EXPECT_EQ(posts, (Posts{"ScoreChange 0 80"}));
}

// Reading the default must not create the key, or a fresh store could no longer be told from one
// with a stored 0.
TEST_F(Counters, AFreshStoreReadsBestScoreZero) {
    ScoreMgr::Instance().Init();
    EXPECT_EQ(ScoreMgr::Instance().BestScore(), 0);
    EXPECT_FALSE(ink::Store::HasKey("BestScore"));
}

// Both switches: on when never stored, stored as 1/0, and only 1 reads as on.
struct SwitchCase {
    // Serves both as the store key and as the test name suffix, so it may hold only characters
    // GoogleTest accepts in a name.
    const char* key;
    bool (SettingsMgr::*get)() const;
    void (SettingsMgr::*set)(bool);
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.key; }
struct Switches : Counters, ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, DefaultOnStoredAsOneOrZeroAndOnlyOneReadsOn) {
    SettingsMgr& m = SettingsMgr::Instance();
    const SwitchCase& c = GetParam();
    // SetUp emptied the store, so this reads the default.
    EXPECT_TRUE((m.*c.get)());
    (m.*c.set)(false);
    // The fallback of -1 keeps a missing key apart from a stored 0.
    EXPECT_EQ(ink::Store::GetInt(c.key, -1), 0);
    EXPECT_FALSE((m.*c.get)());
    (m.*c.set)(true);
    EXPECT_EQ(ink::Store::GetInt(c.key, -1), 1);
    EXPECT_TRUE((m.*c.get)());
    // Written behind the manager's back: the getter has to answer from the store at each call,
    // since a value cached by the last set would still read on.
    ink::Store::SetInt(c.key, 2);
    EXPECT_FALSE((m.*c.get)());
    EXPECT_TRUE(posts.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, Switches,
                         ::testing::Values(SwitchCase{"OpenMusic", &SettingsMgr::OpenMusic, &SettingsMgr::SetOpenMusic},
                                           SwitchCase{"OpenVirate", &SettingsMgr::OpenVirate,
                                                      &SettingsMgr::SetOpenVirate}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(Counters, GoldHeldAtTheTopOfTheIntRangeInsteadOfWrapping) {
    CurrencyMgr& c = CurrencyMgr::Instance();
    c.Init();
    c.SetGold(INT_MAX - 1);
    posts.clear();
    // The first post reaches INT_MAX with a change of 1. The second finds no room, so gold stays
    // and GoldChange reports 0, the amount really added.
    Send::SendMsg(SendType::AddGold, {MsgArg{1}});
    Send::SendMsg(SendType::AddGold, {MsgArg{1}});
    EXPECT_EQ(c.Gold(), INT_MAX);
    EXPECT_EQ(posts, (Posts{"AddGold 1", "GoldChange 1 " + std::to_string(INT_MAX), "AddGold 1",
                            "GoldChange 0 " + std::to_string(INT_MAX)}));
    posts.clear();
    c.Refresh();
    // The drop from INT_MAX to 0 is -INT_MAX, which still fits an int because the range reaches
    // one further down.
    EXPECT_EQ(posts, (Posts{"GoldChange " + std::to_string(-INT_MAX) + " 0"}));
    // Unregistered, AddGold no longer reaches it.
    c.Clear();
    Send::SendMsg(SendType::AddGold, {MsgArg{1}});
    EXPECT_EQ(c.Gold(), 0);
}

}  // namespace
