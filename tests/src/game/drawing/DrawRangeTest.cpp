// The drawing area through the whole game: the area per phase, the rectangle,
// the frame lines and the final stretch.
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/resources/Resources.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/level/CameraCtrl.h"
#include "src/game/level/LevelMgr.h"
#include "src/game/opposition/EnemyMgr.h"
#include "tests/src/game/drawing/DrawingFixture.h"

namespace {

using drawtest::BattleFixture;
using ink::Vec3;

float Dist(const Vec3& a, const Vec3& b) { return ink::math::Distance(a, b); }

ink::LineRenderer* Ren(ink::GameObject* line) { return line ? line->GetComponent<ink::LineRenderer>() : nullptr; }

struct DrawRange : BattleFixture {
    void SetUp() override { StartBattle(); }
    DrawRangeContrl& range = DrawRangeContrl::Instance();
    // The army moves on a phase (as a soldier that finds no enemy left does).
    void NextPhase() {
        Send::SendMsg(SendType::NextPhase, {MsgArg{SoldierMgr::Instance().curPhase() + 1}});
        ASSERT_EQ(SoldierMgr::Instance().curPhase(), 2);
    }
};

TEST_F(DrawRange, TheArmysPhaseNamesTheArea) {
    ASSERT_NE(range.DrawRangeGO(), nullptr);
    EXPECT_EQ(range.DrawRangeGO()->name(), "DrawRange1");
    NextPhase();
    EXPECT_EQ(range.DrawRangeGO()->name(), "DrawRange2");
    // Layout 2's areas are 8.3 x 9.5: the usable rectangle is 1 inside on every side.
    Vec3 p = range.DrawRangeGO()->transform().position();
    EXPECT_NEAR(range.rangeWidth, 6.3f, 1e-4f);
    EXPECT_NEAR(range.rangeHight, 7.5f, 1e-4f);
    EXPECT_LT(Dist(range.startPoint, Vec3{p.x - 3.15f, 0, p.z - 3.75f}), 1e-4f);
}

TEST_F(DrawRange, TheAreaMovesOnBeforeTheCameraAndTheNextWave) {
    // Start-up registers the drawing area (step 3) before the camera (step 4)
    // and the enemy manager (step 8).
    const auto* handlers = Send::Instance().HandlersOf(SendType::ToNextPhase);
    ASSERT_NE(handlers, nullptr);
    auto at = [&](const void* receiver) {
        for (size_t i = 0; i < handlers->size(); ++i)
            if ((*handlers)[i].receiver() == receiver) return static_cast<int>(i);
        return -1;
    };
    int area = at(&DrawRangeContrl::Instance());
    ASSERT_GE(area, 0);
    EXPECT_LT(area, at(&CameraCtrl::Instance()));
    EXPECT_LT(area, at(&EnemyMgr::Instance()));
}

TEST_F(DrawRange, RandomPositionsStayInTheInsetRectangleAboveTheArea) {
    // Whatever the collider's height, y is 0.2 above the area object.
    range.DrawRangeGO()->GetComponent<ink::BoxCollider>()->SetSize(Vec3{8.3f, 3.0f, 9.5f});
    range.SetData();
    const float y = range.DrawRangeGO()->transform().position().y + 0.2f;
    Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    for (int i = 0; i < 2000; ++i) {
        Vec3 p = range.GetRandomPos();
        ASSERT_GE(p.x, range.startPoint.x);
        ASSERT_LE(p.x, range.startPoint.x + range.rangeWidth);
        ASSERT_GE(p.z, range.startPoint.z);
        ASSERT_LE(p.z, range.startPoint.z + range.rangeHight);
        ASSERT_FLOAT_EQ(p.y, y);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // It covers the rectangle, not a corner of it.
    EXPECT_LT(lo.x - range.startPoint.x, 0.05f);
    EXPECT_GT(hi.z - range.startPoint.z, range.rangeHight - 0.05f);
}

TEST_F(DrawRange, ACollidersNarrowerThanTheMarginsLeavesAnEmptyRectangle) {
    range.DrawRangeGO()->GetComponent<ink::BoxCollider>()->SetSize(Vec3{1.0f, 0.2f, 1.5f});
    range.SetData();
    EXPECT_EQ(range.rangeWidth, 0.0f);
    EXPECT_EQ(range.rangeHight, 0.0f);
    Vec3 centre = range.DrawRangeGO()->transform().position();
    Vec3 p = range.GetRandomPos();
    EXPECT_NEAR(p.x, centre.x, 1e-4f);
    EXPECT_NEAR(p.z, centre.z, 1e-4f);
}

TEST_F(DrawRange, FrameLinesSurroundTheAreaAndAreReplacedOnEveryPhase) {
    auto lines = [&] {
        return std::vector<ink::GameObject*>{range.LLine(), range.BLine(), range.RLine(), range.ULine()};
    };
    const Vec3 s = range.startPoint;
    struct Expect {
        Vec3 a, b;
    };
    // Left and right along +z at the footprint's sides, bottom and top along +x,
    // all at the paper's height.
    const Expect expect[] = {
        {{s.x - 1, 2.2f, s.z - 1.23f}, {s.x - 1, 2.2f, s.z + 8.37f}},
        {{s.x - 1, 2.2f, s.z - 1.13f}, {s.x + 7.3f, 2.2f, s.z - 1.13f}},
        {{s.x + range.rangeWidth + 1, 2.2f, s.z - 1.23f}, {s.x + range.rangeWidth + 1, 2.2f, s.z + 8.37f}},
        {{s.x - 1, 2.2f, s.z + range.rangeHight + 0.87f}, {s.x + 7.3f, 2.2f, s.z + range.rangeHight + 0.87f}},
    };
    std::vector<ink::Ref<ink::GameObject>> before;
    for (size_t i = 0; i < 4; ++i) {
        ink::LineRenderer* ren = Ren(lines()[i]);
        ASSERT_NE(ren, nullptr);
        ASSERT_EQ(ren->positionCount(), 2);
        EXPECT_LT(Dist(ren->GetPosition(0), expect[i].a), 1e-4f) << "line " << i;
        EXPECT_LT(Dist(ren->GetPosition(1), expect[i].b), 1e-4f) << "line " << i;
        EXPECT_FLOAT_EQ(ren->startWidth, 0.3f);
        // Both kinds share the first material loaded, the vertical lines'.
        EXPECT_EQ(ren->sharedMaterial, ink::Resources::Load<ink::Material>("Materials/mtrRangeLinem"));
        before.emplace_back(lines()[i]);
    }

    NextPhase();
    game.Step();
    for (auto& old : before) EXPECT_FALSE(old) << "the old frame lines are destroyed";
    ink::LineRenderer* left = Ren(range.LLine());
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->GetPosition(0).z, range.startPoint.z - 1.23f, 1e-4f);
    EXPECT_EQ(range.DrawRangeGO()->name(), "DrawRange2");
}

TEST_F(DrawRange, TheFinalStretchRunsOnceAndLengthensTheArea) {
    NextPhase();
    game.Step(130);  // the camera's move to the phase, which ends with a layout
    const float depth = range.rangeHight;
    const Vec3 top0 = Ren(range.ULine())->GetPosition(0);
    const Vec3 left1 = Ren(range.LLine())->GetPosition(1);

    size_t mark = Mark();
    Send::SendMsg(SendType::EnemyClear);
    Send::SendMsg(SendType::EnemyClear);  // ignored
    EXPECT_TRUE(range.IsFinal);
    EXPECT_TRUE(range.IsBoss);
    EXPECT_EQ(range.DrawRangeGO()->transform().parent()->gameObject().name(), "DrawRangeParent");
    // The line and the layout go at once.
    EXPECT_EQ(Since(mark, {"ClearLineImmediately", "ClearPoint"}),
              (std::vector<std::string>{"ClearLineImmediately", "ClearPoint"}));

    game.Step(58);  // the stretch waits 1 s
    EXPECT_EQ(Since(mark, {"ClearSoldier", "CreatePoint"}), std::vector<std::string>{});
    game.Step(70);  // then takes 1 s
    EXPECT_EQ(Since(mark, {"ClearSoldier", "CreatePoint"}),
              (std::vector<std::string>{"ClearSoldier", "CreatePoint"}));
    // Twice as deep (19 of collider less the margins), the frame moved 9.6 forward.
    EXPECT_NEAR(range.rangeHight, 2 * (depth + 2) - 2, 1e-3f);
    EXPECT_LT(Dist(Ren(range.ULine())->GetPosition(0), top0 + Vec3{0, 0, 9.6f}), 1e-3f);
    EXPECT_LT(Dist(Ren(range.LLine())->GetPosition(1), left1 + Vec3{0, 0, 9.6f}), 1e-3f);
    // Four coins in the final layout, two again after the next level load.
    EXPECT_EQ(PointMgr::Instance().LiveCoins().size(), 4u);
    game.Step(30);
    EXPECT_EQ(Since(mark, {"ClearSoldier", "CreatePoint"}).size(), 2u) << "a second EnemyClear was ignored";

    Send::SendMsg(SendType::Replay);
    EXPECT_FALSE(range.IsFinal);
    EXPECT_FALSE(range.IsBoss);
    Send::SendMsg(SendType::CreatePoint);
    EXPECT_EQ(PointMgr::Instance().LiveCoins().size(), 2u);
}

}  // namespace
