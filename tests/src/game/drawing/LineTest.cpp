// The drawn line after the release: its markers, its consumption by the army,
// its cut by enemies and its erasure.
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Layers.h"
#include "tests/src/game/drawing/DrawingFixture.h"

namespace {

using drawtest::BattleFixture;
using ink::Vec3;

struct Line : BattleFixture {
    void SetUp() override {
        StartBattle();
        // The army's record: spawn position n was offered at point count 20 n.
        MsPaint::SetLineIndexSource([](int n) { return n >= 1 ? 20 * n : 0; });
    }
    const std::vector<Vec3>& Points() const { return MsPaint::Instance().PaintPos(); }
    const std::vector<std::shared_ptr<LinePointItemView>>& Markers() const {
        return MsPaint::Instance().LinePointList();
    }
    // Markers on points 20, 40, 60 of the line, as the army would set them.
    void MarkSpawnPositions(int count) {
        for (int n = 1; n <= count; ++n)
            Send::SendMsg(SendType::AddLinePoint,
                          {MsgArg{Points().at(static_cast<size_t>(20 * n - 1))}, MsgArg{static_cast<int32_t>(n)}});
    }
    // A kinematic body tagged "Enemy", parked away from the line.
    ink::GameObject* MakeEnemy() {
        ink::GameObject* e = ink::GameObject::Create("TestEnemy");
        e->SetTag("Enemy");
        e->SetLayer(ink::Layers::NameToLayer("Enemy"));
        e->transform().SetPosition(Vec3{50, 2.5f, 50});
        e->AddComponent<ink::Rigidbody>()->SetKinematic(true);
        e->AddComponent<ink::SphereCollider>()->SetRadius(0.3f);
        return e;
    }
    void StepOn(ink::GameObject* enemy, const std::shared_ptr<LinePointItemView>& marker) {
        enemy->transform().SetPosition(marker->ItemGO->transform().position() + Vec3{0, 0.5f, 0});
        game.Step(3);
    }
    void StepOff(ink::GameObject* enemy) {
        enemy->transform().SetPosition(Vec3{50, 2.5f, 50});
        game.Step(3);
    }
};

TEST_F(Line, TheArmyConsumesItFromTheStartMarkerByMarker) {
    Draw(Start(0), Start(1));
    ASSERT_GE(Points().size(), 61u);
    MarkSpawnPositions(3);
    ASSERT_EQ(Markers().size(), 3u);
    auto first = Markers()[0];
    EXPECT_TRUE(first->ItemGO->activeSelf());
    EXPECT_EQ(first->ItemGO->name(), "LinePoint");

    const size_t n = Points().size();
    const Vec3 p20 = Points()[20];
    Send::SendMsg(SendType::ClearLittleLine, {MsgArg{20}});
    EXPECT_FALSE(first->ItemGO->activeSelf()) << "the first marker went back to the pool";
    EXPECT_EQ(Markers().size(), 2u);
    EXPECT_EQ(Points().size(), n - 20);
    EXPECT_EQ(Points()[0], p20);
    EXPECT_EQ(MsPaint::Instance().PrePointIndex(), 20);
    EXPECT_EQ(MsPaint::Instance().Ren()->positionCount(), static_cast<int>(n - 20));

    Send::SendMsg(SendType::ClearLittleLine, {MsgArg{40}});
    EXPECT_EQ(Points().size(), n - 40);
    // A count beyond what is left removes the marker but keeps the line.
    Send::SendMsg(SendType::ClearLittleLine, {MsgArg{10000}});
    EXPECT_EQ(Points().size(), n - 40);
    EXPECT_EQ(MsPaint::Instance().PrePointIndex(), 40);
    EXPECT_TRUE(Markers().empty());
}

TEST_F(Line, EnemiesOnMarkersCutTheLineOnlyAfterTheReleaseAndOncePerMarker) {
    ink::GameObject* enemy = MakeEnemy();
    Press(Start(0));
    const Vec3 dir = glm::normalize(Start(1) - Start(0));
    MoveTo(Start(0) + dir * 3.2f);
    MarkSpawnPositions(3);
    size_t mark = Mark();
    StepOn(enemy, Markers()[1]);
    EXPECT_EQ(Since(mark, {"ReDrawLine"}), std::vector<std::string>{}) << "the finger is down";
    StepOff(enemy);
    MoveTo(Start(1));
    Release(Start(1));
    ASSERT_EQ(Since(mark, {"CreateSoldier"}).size(), 1u);

    mark = Mark();
    StepOn(enemy, Markers()[1]);
    auto cuts = MessagesSince(mark, "ReDrawLine");
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0]["args"][0], 2);
    EXPECT_EQ(Points().size(), 40u) << "cut back to the second spawn position's point count";
    EXPECT_EQ(MsPaint::Instance().Ren()->positionCount(), 40);
    EXPECT_EQ(Since(mark, {"CreateTruncation"}).size(), 1u);
    EXPECT_EQ(Markers().size(), 2u) << "the markers after it are gone";

    StepOff(enemy);
    StepOn(enemy, Markers()[1]);
    EXPECT_EQ(MessagesSince(mark, "ReDrawLine").size(), 1u) << "a marker cuts once";
    StepOff(enemy);
    StepOn(enemy, Markers()[0]);
    EXPECT_EQ(MessagesSince(mark, "ReDrawLine").size(), 2u);
    EXPECT_EQ(Points().size(), 20u);
}

TEST_F(Line, WhenTheArmyIsDoneTheLineIsErasedFourPointsAFrameThenANewLayoutComes) {
    Draw(Start(0), Start(1));
    MarkSpawnPositions(2);
    const size_t n = Points().size();
    size_t mark = Mark();
    Send::SendMsg(SendType::ClearLine);
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(Points().size(), n - 4) << "the routine runs at once up to its first wait";
    game.Step();
    EXPECT_EQ(Points().size(), n - 8);
    game.Step(static_cast<int>(n / 4) + 1);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(Since(mark, {"ClearCreatePos", "ClearPoint", "CreatePoint"}),
              (std::vector<std::string>{"ClearCreatePos", "ClearPoint", "CreatePoint"}));
    EXPECT_FALSE(Taken(0));
    EXPECT_FALSE(Taken(1));

    // The fresh layout takes a new stroke.
    mark = Mark();
    Draw(Start(0), Start(1));
    EXPECT_EQ(Since(mark, {"CreateSoldier"}).size(), 1u);
}

TEST_F(Line, InTheFinalStretchTheLineGoesAtOnceAndNoLayoutFollows) {
    Draw(Start(0), Start(1));
    MarkSpawnPositions(1);
    Send::SendMsg(SendType::EnemyClear);
    EXPECT_TRUE(Markers().empty()) << "ClearLineImmediately clears the markers";
    size_t mark = Mark();
    Send::SendMsg(SendType::ClearLine);
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(Since(mark, {"ClearCreatePos", "ClearPoint", "CreatePoint"}),
              (std::vector<std::string>{"ClearCreatePos", "ClearPoint"}));
}

}  // namespace
