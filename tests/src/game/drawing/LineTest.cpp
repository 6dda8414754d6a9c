// The drawn line after the release: its markers, its consumption by the army,
// its cut by enemies and its erasure.
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Layers.h"
#include "src/game/army/SoldierMgr.h"
#include "tests/src/game/drawing/DrawingFixture.h"

namespace {

using drawtest::BattleFixture;
using ink::Vec3;

struct Line : BattleFixture {
    void SetUp() override { StartBattle(); }
    void TearDown() override {
        if (armyKeptOut) Send::RegisterMsg(SendType::CreateSoldier, kArmyBatch());
    }
    // The release still asks for soldiers, but no batch comes to eat the line.
    void KeepArmyOut() {
        Send::UnregisterMsg(SendType::CreateSoldier, kArmyBatch());
        armyKeptOut = true;
    }
    static BroadcastCallBack kArmyBatch() {
        return BroadcastCallBack::Of<&SoldierMgr::OnCreateSoldier>(&SoldierMgr::Instance());
    }
    bool armyKeptOut = false;
    const std::vector<Vec3>& Points() const { return MsPaint::Instance().PaintPos(); }
    const std::vector<std::shared_ptr<LinePointItemView>>& Markers() const {
        return MsPaint::Instance().LinePointList();
    }
    // Presses on the first start point and drags 3.175 toward the second in one
    // move: 64 steps (63.5 rounded up; clear of a whole number, as pointer hits
    // are good to a few millimetres), offered at 20, 40 and 60 and accepted by
    // the army (1.0 apart), so three markers stand on points 20, 40 and 60.
    void PressAndDrag() {
        Press(Start(0));
        MoveTo(Start(0) + Toward() * kDrag);
        ASSERT_EQ(Points().size(), 65u);
        ASSERT_EQ(Markers().size(), 3u);
    }
    Vec3 Toward() const { return glm::normalize(Start(1) - Start(0)); }
    // A kinematic body tagged "Enemy", parked away from the line.
    ink::GameObject* MakeEnemy() {
        ink::GameObject* e = ink::GameObject::Create("TestEnemy");
        e->SetTag("Enemy");
        e->SetLayer(ink::Layers::NameToLayer("Enemy"));
        e->transform().SetPosition(kParked);
        e->AddComponent<ink::Rigidbody>()->SetKinematic(true);
        e->AddComponent<ink::SphereCollider>()->SetRadius(0.3f);
        return e;
    }
    void StepOn(ink::GameObject* enemy, const std::shared_ptr<LinePointItemView>& marker) {
        enemy->transform().SetPosition(marker->ItemGO->transform().position() + Vec3{0, 0.5f, 0});
        game.Step(3);
    }
    void StepOff(ink::GameObject* enemy) {
        enemy->transform().SetPosition(kParked);
        game.Step(3);
    }
    const Vec3 kParked{50, 2.5f, 50};
    static constexpr float kDrag = 3.175f;
};

TEST_F(Line, ConsumingTheStartDropsAMarkerAndThePointsUpToTheCount) {
    PressAndDrag();
    auto first = Markers()[0];
    EXPECT_TRUE(first->ItemGO->activeSelf());
    EXPECT_EQ(first->ItemGO->name(), "LinePoint");
    EXPECT_EQ(first->index, 1);
    EXPECT_LT(ink::math::Distance(first->ItemGO->transform().position(), Points()[19]), 1e-4f);

    const Vec3 p20 = Points()[20];
    Send::SendMsg(SendType::ClearLittleLine, {MsgArg{20}});
    EXPECT_FALSE(first->ItemGO->activeSelf()) << "the first marker went back to the pool";
    EXPECT_EQ(Markers().size(), 2u);
    EXPECT_EQ(Points().size(), 45u);
    EXPECT_EQ(Points()[0], p20);
    EXPECT_EQ(MsPaint::Instance().PrePointIndex(), 20);
    EXPECT_EQ(MsPaint::Instance().Ren()->positionCount(), 45);

    // Counts are in the numbering the line had when drawn.
    Send::SendMsg(SendType::ClearLittleLine, {MsgArg{40}});
    EXPECT_EQ(Points().size(), 25u);
    // A count at or beyond what is left removes the marker but keeps the line.
    Send::SendMsg(SendType::ClearLittleLine, {MsgArg{65}});
    EXPECT_EQ(Points().size(), 25u);
    EXPECT_EQ(MsPaint::Instance().PrePointIndex(), 40);
    EXPECT_TRUE(Markers().empty());
}

TEST_F(Line, EnemiesOnMarkersCutTheLineOnlyAfterTheReleaseAndOncePerMarker) {
    KeepArmyOut();
    ink::GameObject* enemy = MakeEnemy();
    PressAndDrag();
    size_t mark = Mark();
    StepOn(enemy, Markers()[1]);
    EXPECT_EQ(Since(mark, {"ReDrawLine"}), std::vector<std::string>{}) << "the finger is down";
    StepOff(enemy);
    MoveTo(Start(1));
    Release(Start(1));
    ASSERT_EQ(Since(mark, {"CreateSoldier"}).size(), 1u);
    ASSERT_GE(Markers().size(), 3u);

    mark = Mark();
    StepOn(enemy, Markers()[1]);
    auto cuts = MessagesSince(mark, "ReDrawLine");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]["args"][0], 2);
    EXPECT_EQ(Points().size(), 40u) << "cut back to the second spawn position's point count";
    EXPECT_EQ(MsPaint::Instance().Ren()->positionCount(), 40);
    EXPECT_EQ(Since(mark, {"ReDrawLine", "CreateTruncation"}),
              (std::vector<std::string>{"ReDrawLine", "CreateTruncation"}));
    EXPECT_EQ(Markers().size(), 2u) << "the markers after it are gone";

    StepOff(enemy);
    StepOn(enemy, Markers()[1]);
    EXPECT_EQ(MessagesSince(mark, "ReDrawLine").size(), 1u) << "a marker cuts once";
    StepOff(enemy);
    StepOn(enemy, Markers()[0]);
    EXPECT_EQ(MessagesSince(mark, "ReDrawLine").size(), 2u);
    EXPECT_EQ(Points().size(), 20u);
}

TEST_F(Line, AnEraseUnderwayLaysOutNoPointsOnceTheLevelReloadsOrEnds) {
    for (SendType end : {SendType::Replay, SendType::LevelOver}) {
        SCOPED_TRACE(end == SendType::LevelOver ? "LevelOver" : "Replay");
        PressAndDrag();
        const Vec3 finger = Start(0) + Toward() * kDrag;
        Send::SendMsg(SendType::ClearLine);
        game.Step(3);
        ASSERT_FALSE(Points().empty()) << "the erase is underway";
        Send::SendMsg(end);
        if (end == SendType::Replay) GameStateMgr::Instance().SwitchState(GameState::Main);
        size_t mark = Mark();
        game.Step(30);
        EXPECT_TRUE(Points().empty());
        EXPECT_EQ(Since(mark, {"ClearCreatePos", "ClearPoint", "CreatePoint"}), std::vector<std::string>{});
        Release(finger);
        if (end == SendType::Replay) {
            std::string error;
            ASSERT_TRUE(inkapp::Platform::ClickButton("MainWindow/Root/btnStart", error)) << error;
            ASSERT_TRUE(game.StepUntil([] { return PointMgr::Instance().ItemList().size() == 2; }, 60));
        }
    }
}

TEST_F(Line, WhenTheArmyIsDoneTheLineIsErasedFourPointsAFrameThenANewLayoutComes) {
    PressAndDrag();  // 65 points and three markers; the finger stays still
    size_t mark = Mark();
    Send::SendMsg(SendType::ClearLine);  // as the army posts it after its last soldier
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(Points().size(), 61u) << "the eraser runs at once up to its first wait";
    game.Step();
    EXPECT_EQ(Points().size(), 57u);
    EXPECT_EQ(Since(mark, {"ClearCreatePos", "ClearPoint", "CreatePoint"}), std::vector<std::string>{});
    game.Step(14);
    EXPECT_EQ(Points().size(), 1u);
    game.Step();
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(Since(mark, {"ClearCreatePos", "ClearPoint", "CreatePoint"}), std::vector<std::string>{});
    game.Step();  // the frame after the last points went
    EXPECT_EQ(Since(mark, {"ClearCreatePos", "ClearPoint", "CreatePoint"}),
              (std::vector<std::string>{"ClearCreatePos", "ClearPoint", "CreatePoint"}));
    EXPECT_FALSE(Taken(0));
    EXPECT_FALSE(Taken(1));

    // The fresh layout takes a new stroke.
    Release(Start(0) + Toward() * kDrag);
    mark = Mark();
    Draw(Start(0), Start(1));
    EXPECT_EQ(Since(mark, {"CreateSoldier"}).size(), 1u);
}

TEST_F(Line, InTheFinalStretchTheLineGoesAtOnceAndNoLayoutFollows) {
    PressAndDrag();
    Send::SendMsg(SendType::EnemyClear);
    EXPECT_TRUE(Markers().empty()) << "ClearLineImmediately clears the markers";
    size_t mark = Mark();
    Send::SendMsg(SendType::ClearLine);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(Since(mark, {"ClearCreatePos", "ClearPoint", "CreatePoint"}),
              (std::vector<std::string>{"ClearCreatePos", "ClearPoint"}));
}

}  // namespace
