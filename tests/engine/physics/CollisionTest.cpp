// Solid contacts: one enter per contact, to both sides, with the contact facing
// the right way; collision filtering by the matrix and by joints.
#include "PhysicsFixture.h"

namespace inktest {
namespace {

class Collisions : public PhysicsTest {};

TEST_F(Collisions, ABoxLandingOnTheFloorEntersOnceWhileItRestsAndAgainAfterItLeaves) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(10, 1, 10));
    Record(floor);
    GameObject* crate = Object("crate", Vec3(0, 1.0f, 0));
    Body(crate, true);
    Box(crate, Vec3(1));
    Record(crate);

    Step(100);
    EXPECT_EQ(log.Count("crate", "collision"), 1) << log.Summary("crate");
    EXPECT_EQ(log.Count("floor", "collision"), 1) << "a static collider's object hears it too";
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f) << "it rests on the floor";
    const Recorder* rec = crate->GetComponent<Recorder>();
    ASSERT_GE(rec->last.contactCount, 1);
    EXPECT_GT(rec->last.GetContact(0).normal.y, 0.9f) << "the normal points from the floor to the crate";
    EXPECT_GT(rec->last.relativeVelocity.y, 1.0f) << "the floor comes at the crate from below";
    EXPECT_EQ(rec->last.gameObject(), floor);
    EXPECT_EQ(rec->last.rigidbody, nullptr);

    crate->transform().SetPosition(Vec3(0, 3, 0));  // game code lifts it; it falls again
    Step(100);
    EXPECT_EQ(log.Count("crate", "collision"), 2) << log.Summary("crate");
}

TEST_F(Collisions, IgnoredLayersPassThroughEachOther) {
    Layers::Define(8, "Ghost");
    Physics::IgnoreLayerCollision(8, 0);
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(10, 1, 10));
    GameObject* ghost = Object("ghost", Vec3(0, 1, 0));
    ghost->SetLayer(8);
    Body(ghost, true);
    Box(ghost, Vec3(1));
    Record(ghost);
    Step(60);
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    EXPECT_EQ(log.Count("ghost", "collision"), 0);
}

TEST_F(Collisions, TwoUprightBodiesPushedTogetherTouchOnceAndEndApart) {
    GameObject* a = Soldier("a", Vec3(-1, 0.5f, 0), 0.1f);
    GameObject* b = Soldier("b", Vec3(1, 0.5f, 0), 0.1f);
    Record(a);
    Record(b);
    // Game code walks them into each other for a second, like soldiers do.
    for (int f = 0; f < 50; ++f) {
        a->transform().Translate(Vec3(0.05f, 0, 0));
        b->transform().Translate(Vec3(-0.05f, 0, 0));
        Step();
    }
    EXPECT_EQ(log.Count("a", "collision"), 1) << log.Summary("a");
    EXPECT_EQ(log.Count("b", "collision"), 1);
    EXPECT_GE(b->transform().position().x - a->transform().position().x, 0.59f);
    const Recorder* rec = a->GetComponent<Recorder>();
    ASSERT_EQ(rec->last.contactCount, 1);
    EXPECT_LT(rec->last.GetContact(0).normal.x, -0.9f) << "from b toward a";
}

}  // namespace
}  // namespace inktest
