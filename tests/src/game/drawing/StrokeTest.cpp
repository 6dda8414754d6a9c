// The stroke through the whole game: pointer input at world points, the line,
// the spawn-position offers and the release rules.
#include <cmath>

#include "engine/render/LineRenderer.h"
#include "tests/src/game/drawing/DrawingFixture.h"

namespace {

using drawtest::BattleFixture;
using drawtest::kSurfaceY;
using ink::Vec3;

float Dist(const Vec3& a, const Vec3& b) { return ink::math::Distance(a, b); }

struct Stroke : BattleFixture {
    void SetUp() override { StartBattle(); }
    const std::vector<Vec3>& Line() const { return MsPaint::Instance().PaintPos(); }
    // A point on the paper between the two start points, away from both.
    Vec3 Between() const { return (Start(0) + Start(1)) * 0.5f + Vec3{0, 0, 0}; }
};

TEST_F(Stroke, FingerSteps_UnderOneSpacingAddNothing_AboveAddWholeSteps) {
    Vec3 a = Start(0);
    Press(a);
    ASSERT_TRUE(MsPaint::Instance().isPressed);
    ASSERT_EQ(Line().size(), 1u);
    const Vec3 p0 = Line()[0];
    // The press point lies on the surface, 0.01 toward the player (ray casts
    // against the physics shapes are good to a few millimetres).
    EXPECT_NEAR(p0.y, kSurfaceY, 6e-3f);
    EXPECT_NEAR(p0.z, a.z - 0.01f, 6e-3f);

    Vec3 dir = glm::normalize(Between() - a);
    MoveTo(a + dir * 0.049f);
    EXPECT_EQ(Line().size(), 1u) << "0.049 is under one spacing";
    MoveTo(a + dir * 0.07f);
    ASSERT_EQ(Line().size(), 3u) << "0.07 is two steps";
    EXPECT_NEAR(Dist(Line()[1], p0), 0.05f, 1e-3f);
    EXPECT_NEAR(Dist(Line()[2], p0), 0.10f, 1e-3f);
    EXPECT_NEAR(Dist(Line()[2], Line()[1]), 0.05f, 1e-3f);
    // The renderer shows the line as it stands.
    ASSERT_NE(MsPaint::Instance().Ren(), nullptr);
    EXPECT_EQ(MsPaint::Instance().Ren()->positionCount(), 3);
}

TEST_F(Stroke, EveryTwentiethPointIsOfferedAsASpawnPosition) {
    Vec3 a = Start(0);
    Vec3 dir = glm::normalize(Between() - a);
    size_t mark = Mark();
    Press(a);
    // One move of 2.975 appends 60 points (59.5 steps, rounded up) to the press
    // point: counts 20, 40, 60.
    MoveTo(a + dir * 2.975f);
    auto offers = MessagesSince(mark, "AddSoldierCreatePos");
    ASSERT_EQ(offers.size(), 3u);
    for (size_t i = 0; i < offers.size(); ++i) {
        int count = offers[i]["args"][1].get<int>();
        EXPECT_EQ(count, 20 * static_cast<int>(i + 1));
        const auto& p = offers[i]["args"][0];
        Vec3 offered{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        EXPECT_LT(Dist(offered, Line()[static_cast<size_t>(count - 1)]), 1e-4f) << "the point just appended";
    }
    EXPECT_EQ(Line().size(), 61u);
}

TEST_F(Stroke, AStrokeFromOneStartPointToTheOtherAsksForSoldiersOnce) {
    size_t mark = Mark();
    Draw(Start(0), Start(1));
    EXPECT_EQ(Since(mark, {"SetOnPoint", "CreateSoldier", "RefreshPoint", "ClearCreatePos"}),
              (std::vector<std::string>{"SetOnPoint", "SetOnPoint", "CreateSoldier"}));
    EXPECT_FALSE(MsPaint::Instance().isPressed);
    EXPECT_TRUE(Taken(0));
    EXPECT_TRUE(Taken(1));
    EXPECT_GT(Line().size(), 20u) << "the line stays for the soldiers";

    // Both points stay taken: no second stroke on this layout.
    mark = Mark();
    Draw(Start(1), Start(0), 5);
    EXPECT_EQ(Since(mark, {"SetOnPoint", "CreateSoldier", "RefreshPoint"}), std::vector<std::string>{});
}

TEST_F(Stroke, InvalidReleasesAbandonTheStrokeAndFreeBothPoints) {
    struct Case {
        const char* what;
        bool tap;     // press and release in one frame
        int release;  // 0: back on the first start point, -1: on the paper
    };
    const Case cases[] = {
        {"a tap on a free start point", true, 0},
        {"a release on the start point the stroke began on", false, 0},
        {"a release on the paper", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t mark = Mark();
        Vec3 end = c.release == 0 ? Start(0) : Between();
        if (c.tap) {
            Tap(Start(0));
        } else {
            Press(Start(0));
            MoveTo(Between());
            Release(end);
        }
        EXPECT_EQ(Since(mark, {"SetOnPoint", "CreateSoldier", "RefreshPoint", "ClearCreatePos"}),
                  (std::vector<std::string>{"SetOnPoint", "RefreshPoint", "ClearCreatePos"}));
        EXPECT_FALSE(Taken(0));
        EXPECT_FALSE(Taken(1));
        EXPECT_TRUE(Line().empty());
        EXPECT_EQ(MsPaint::Instance().Ren()->positionCount(), 0);
    }
}

TEST_F(Stroke, APressThatIsNotOnAFreeStartPointDoesNothing) {
    size_t mark = Mark();
    Press(Between());
    Release(Between());
    // A start point already taken (as by a stroke that ended on it).
    Send::SendMsg(SendType::SetOnPoint, {MsgArg{PointMgr::Instance().ItemList()[1]->ItemGO}, MsgArg{true}});
    Press(Start(1));
    MoveTo(Start(0));
    Release(Start(0));
    EXPECT_EQ(Since(mark, {"CreateSoldier", "RefreshPoint", "ClearCreatePos", "AddSoldierCreatePos"}),
              std::vector<std::string>{});
    EXPECT_FALSE(MsPaint::Instance().isPressed);
    EXPECT_EQ(MsPaint::Instance().Line(), nullptr) << "no line object was made";
}

TEST_F(Stroke, DraggingOffTheSurfaceCancelsAtOnceAndTheReleaseDoesNothing) {
    Press(Start(0));
    MoveTo(Between());
    size_t mark = Mark();
    MoveTo(Vec3{Start(0).x + 30, kSurfaceY, Start(0).z});  // beside the paper
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"RefreshPoint", "ClearCreatePos"}));
    EXPECT_FALSE(MsPaint::Instance().isPressed);
    EXPECT_FALSE(Taken(0));
    EXPECT_TRUE(Line().empty());

    mark = Mark();
    MoveTo(Start(1));
    Release(Start(1));
    EXPECT_EQ(Since(mark), std::vector<std::string>{});
}

TEST_F(Stroke, EachStrokeHasItsOwnLineAndThePreviousOneGoes) {
    Press(Start(0));
    MoveTo(Between());
    Release(Between());  // abandoned: the line object stays, empty
    ink::Ref<ink::GameObject> first = MsPaint::Instance().Line();
    ASSERT_TRUE(first);
    Press(Start(0));
    game.Step();
    EXPECT_FALSE(first) << "the abandoned stroke's line object was destroyed";
    EXPECT_NE(MsPaint::Instance().Line(), nullptr);
    EXPECT_EQ(MsPaint::Instance().PrePointIndex(), 0);
}

TEST_F(Stroke, AStrokeTheLevelEndedUnderIsAbandonedWhenTheBattleRunsAgain) {
    Press(Start(0));
    MoveTo(Between());
    Send::SendMsg(SendType::LevelOver);  // lost with the finger down
    Release(Between());                   // unseen: the frame driver is idle
    ASSERT_TRUE(MsPaint::Instance().isPressed);
    Send::SendMsg(SendType::Replay);
    std::string error;
    GameStateMgr::Instance().SwitchState(GameState::Main);
    ASSERT_TRUE(inkapp::Platform::ClickButton("MainWindow/Root/btnStart", error)) << error;
    size_t mark = Mark();
    MoveTo(Start(1));  // hovering over the new layout's start point
    EXPECT_FALSE(MsPaint::Instance().isPressed);
    EXPECT_TRUE(Line().empty());
    EXPECT_EQ(Since(mark, {"RefreshPoint", "CreateSoldier", "AddSoldierCreatePos"}),
              std::vector<std::string>{"RefreshPoint"});
    // The next stroke is an ordinary one.
    mark = Mark();
    Draw(Start(0), Start(1));
    EXPECT_EQ(Since(mark, {"CreateSoldier"}).size(), 1u);
}

TEST_F(Stroke, NothingIsDrawnOutsideTheBattle) {
    Send::SendMsg(SendType::LevelOver);  // to the result screen
    size_t mark = Mark();
    Draw(Start(0), Start(1), 5);
    EXPECT_EQ(Since(mark, {"SetOnPoint", "CreateSoldier"}), std::vector<std::string>{});
}

}  // namespace
