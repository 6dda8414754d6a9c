// Start points, coins and gates laid out by the gate manager in a running game.
#include <map>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "src/game/level/LevelMgr.h"
#include "src/support/ModelRotate.h"
#include "tests/src/game/drawing/DrawingFixture.h"

namespace {

using drawtest::BattleFixture;
using ink::Vec3;

float Dist(const Vec3& a, const Vec3& b) { return ink::math::Distance(a, b); }

// A snapshot of borrowed pointers: it doesn't follow later layouts, which lets a test compare the
// objects of one layout with those of the next.
struct Layout {
    std::vector<ink::GameObject*> points, coins, gates;
};
Layout Current() {
    Layout l;
    for (const auto& v : PointMgr::Instance().ItemList()) l.points.push_back(v->ItemGO.get());
    l.coins = PointMgr::Instance().LiveCoins();
    l.gates = PointMgr::Instance().LiveGates();
    return l;
}
Vec3 Pos(const ink::GameObject* go) { return go->transform().position(); }

struct Points : BattleFixture {};

TEST_F(Points, TheFirstPlayLayoutIsFixedWithoutGatesAndTheGuideFollows) {
    // One frame has to run first, so that the start-up has loaded level 1 and the button exists.
    game.Step();
    ASSERT_EQ(LevelMgr::Instance().LogLevel(), 1);
    std::string error;
    ASSERT_TRUE(inkapp::Platform::ClickButton("MainWindow/Root/btnStart", error)) << error;
    size_t mark = Mark();
    game.Step();
    Layout l = Current();
    ASSERT_EQ(l.points.size(), 2u);
    EXPECT_LT(Dist(Pos(l.points[0]), Vec3{-2, 2.3f, -22}), 1e-4f);
    EXPECT_LT(Dist(Pos(l.points[1]), Vec3{3, 2.3f, -19.5f}), 1e-4f);
    ASSERT_EQ(l.coins.size(), 2u);
    EXPECT_LT(Dist(Pos(l.coins[0]), Vec3{-0.3f, 2.6f, -21}), 1e-4f);
    EXPECT_LT(Dist(Pos(l.coins[1]), Vec3{1.5f, 2.6f, -20.3f}), 1e-4f);
    for (auto* coin : l.coins) EXPECT_EQ(coin->GetComponent<ModelRotate>(), nullptr) << "first-play coins stand still";
    EXPECT_TRUE(l.gates.empty());

    // FirstGuide 0.2 s (12 frames) after the layout, not before.
    game.Step(10);
    // 1 + 10 = 11 frames have run since the mark, one short of the 12; the three below make 14, so
    // the check doesn't hang on the exact frame.
    EXPECT_EQ(Since(mark, {"FirstGuide"}).size(), 0u);
    game.Step(3);
    EXPECT_EQ(Since(mark, {"FirstGuide"}).size(), 1u);

    // The first-play layout is shown once a run: the next one is random.
    Send::SendMsg(SendType::ClearPoint);
    Send::SendMsg(SendType::CreatePoint);
    // The first layout had no gates and a random one has at least a Halve and a Plus5, so any gate
    // shows that the random branch ran.
    EXPECT_FALSE(Current().gates.empty());
    // 20 frames outlast the 12-frame delay, so a second FirstGuide would have shown up by now; the
    // count since the mark stays at the one already seen.
    game.Step(20);
    EXPECT_EQ(Since(mark, {"FirstGuide"}).size(), 1u);
}

TEST_F(Points, RandomLayoutsKeepTheirCountsSpacingAndRectangle) {
    StartBattle();
    const DrawRangeContrl& range = DrawRangeContrl::Instance();
    // The highest count of each gate tag in any single layout, gathered over all rounds.
    std::map<std::string, int> seenMax;
    int withDoubling = 0;
    const int kLayouts = 60;
    for (int n = 0; n < kLayouts; ++n) {
        // Round 0 checks the layout that StartBattle left; later rounds clear it before asking for
        // another, so the counts below belong to one layout only.
        if (n > 0) {
            Send::SendMsg(SendType::ClearPoint);
            Send::SendMsg(SendType::CreatePoint);
        }
        Layout l = Current();
        ASSERT_EQ(l.points.size(), 2u);
        ASSERT_EQ(l.coins.size(), 2u);
        std::vector<ink::GameObject*> all = {l.points[0], l.points[1]};
        all.insert(all.end(), l.coins.begin(), l.coins.end());
        all.insert(all.end(), l.gates.begin(), l.gates.end());
        for (auto* go : all) {
            Vec3 p = Pos(go);
            // The rectangle runs from startPoint towards growing x and z; the small tolerance
            // absorbs float rounding at its edges.
            EXPECT_GE(p.x, range.startPoint.x - 1e-4f);
            EXPECT_LE(p.x, range.startPoint.x + range.rangeWidth + 1e-4f);
            EXPECT_GE(p.z, range.startPoint.z - 1e-4f);
            EXPECT_LE(p.z, range.startPoint.z + range.rangeHight + 1e-4f);
        }
        // The distances differ by kind: more than 3 between start points and between coins, more
        // than 1.5 from a start point to a coin or gate, and between gates. Coins against gates
        // aren't checked.
        EXPECT_GT(Dist(Pos(l.points[0]), Pos(l.points[1])), 3.0f);
        for (size_t i = 0; i < l.coins.size(); ++i) {
            // The expected height is 2.75 for coins, against 2.5 for the gates below.
            EXPECT_NEAR(Pos(l.coins[i]).y, 2.2f + 0.2f + 0.35f, 1e-4f);
            EXPECT_NE(l.coins[i]->GetComponent<ModelRotate>(), nullptr);
            for (auto* p : l.points) EXPECT_GT(Dist(Pos(l.coins[i]), Pos(p)), 1.5f);
            // Comparing with j < i only visits each pair once and never measures a coin against
            // itself.
            for (size_t j = 0; j < i; ++j) EXPECT_GT(Dist(Pos(l.coins[i]), Pos(l.coins[j])), 3.0f);
        }
        std::map<std::string, int> count;
        for (size_t i = 0; i < l.gates.size(); ++i) {
            ++count[l.gates[i]->tag()];
            EXPECT_NEAR(Pos(l.gates[i]).y, 2.2f + 0.2f + 0.1f, 1e-4f);
            for (auto* p : l.points) EXPECT_GT(Dist(Pos(l.gates[i]), Pos(p)), 1.5f);
            for (size_t j = 0; j < i; ++j) EXPECT_GT(Dist(Pos(l.gates[i]), Pos(l.gates[j])), 1.5f);
        }
        EXPECT_EQ(count["Halve"], 1);
        EXPECT_GE(count["Plus5"], 1);
        for (auto& [tag, c] : count) seenMax[tag] = std::max(seenMax[tag], c);
        // Indexing adds a 0 where the layout has no such gate. As the maximum checked below is 1,
        // the sum equals the number of layouts with a doubling gate.
        withDoubling += count["Multiplication"];
    }
    // The whole map is compared, so each tag must reach its maximum at least once in the 60
    // layouts, and a tag outside this list fails the test.
    EXPECT_EQ(seenMax, (std::map<std::string, int>{
                           {"Halve", 1}, {"Multiplication", 1}, {"Plus10", 1}, {"Plus5", 2}, {"Subtract10", 1}}));
    // One layout in three has a doubling gate.
    EXPECT_GT(withDoubling, kLayouts / 6);
    // For 60 layouts the bounds are 10 and 30, both excluded, around an expected 20: 11 to 29
    // pass.
    EXPECT_LT(withDoubling, kLayouts / 2);
}

TEST_F(Points, ClearingReturnsEverythingToThePoolAndIsHarmlessTwice) {
    StartBattle();
    // Taken before the clear, because the manager's own lists are empty afterwards. The pointers
    // stay usable since the objects are switched off and kept, not destroyed.
    Layout l = Current();
    Send::SendMsg(SendType::ClearPoint);
    Send::SendMsg(SendType::ClearPoint);
    for (auto* list : {&l.points, &l.coins, &l.gates})
        for (auto* go : *list) EXPECT_FALSE(go->activeSelf()) << go->name();
    EXPECT_TRUE(PointMgr::Instance().ItemList().empty());
    EXPECT_TRUE(PointMgr::Instance().LiveCoins().empty());
    EXPECT_TRUE(PointMgr::Instance().LiveGates().empty());
    // The next layout reuses the pooled objects.
    Send::SendMsg(SendType::CreatePoint);
    // Compares addresses: the first start point is the very same object again.
    EXPECT_EQ(Current().points[0], l.points[0]);
}

TEST_F(Points, SetOnPointMarksOnlyThatStartPointAndRefreshFreesBoth) {
    StartBattle();
    Layout l = Current();
    // A coin is no start point, so the post must change neither of them.
    Send::SendMsg(SendType::SetOnPoint, {MsgArg{ink::Ref<ink::GameObject>(l.coins[0])}, MsgArg{true}});
    EXPECT_FALSE(Taken(0));
    EXPECT_FALSE(Taken(1));
    Send::SendMsg(SendType::SetOnPoint, {MsgArg{ink::Ref<ink::GameObject>(l.points[1])}, MsgArg{true}});
    EXPECT_FALSE(Taken(0));
    EXPECT_TRUE(Taken(1));
    // The view is looked up by its object, and the list keeps the order of the points, so index 1
    // belongs to points[1]. An object without a view gives null.
    EXPECT_EQ(PointMgr::Instance().GetItemView(l.points[1]), PointMgr::Instance().ItemList()[1].get());
    EXPECT_EQ(PointMgr::Instance().GetItemView(l.coins[0]), nullptr);
    Send::SendMsg(SendType::RefreshPoint);
    EXPECT_FALSE(Taken(1));
}

TEST_F(Points, AnAreaTooSmallForTheSpacingWarnsNamingTheItem) {
    StartBattle();
    // Shrink the phase's area to 2.5 x 2.5 (a usable 0.5 x 0.5): two start points
    // cannot be more than 3 apart in it.
    ink::GameObject* area = DrawRangeContrl::Instance().DrawRangeGO();
    ASSERT_NE(area, nullptr);
    area->GetComponent<ink::BoxCollider>()->SetSize(Vec3{2.5f, 0.2f, 2.5f});
    // The new collider size counts only once SetData has read it again; before that the range
    // keeps its old width.
    DrawRangeContrl::Instance().SetData();
    EXPECT_NEAR(DrawRangeContrl::Instance().rangeWidth, 0.5f, 1e-4f);
    Send::SendMsg(SendType::ClearPoint);
    size_t mark = Mark();
    // The diagonal of a 0.5 x 0.5 square is about 0.71, so no draw can reach a distance above 3
    // and the search must end by its limit of tries.
    Send::SendMsg(SendType::CreatePoint);
    std::vector<std::string> warnings;
    for (size_t i = mark; i < game.trace().size(); ++i)
        if (game.trace()[i]["ev"] == "log" && game.trace()[i]["level"] == "warning")
            warnings.push_back(game.trace()[i]["text"].get<std::string>());
    // Has to stop the test here, since the next lines index the first warning.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("start point 2"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("1000 draws"), std::string::npos) << warnings[0];
    // Still a whole layout, and the run goes on.
    EXPECT_EQ(PointMgr::Instance().ItemList().size(), 2u);
}

}  // namespace
