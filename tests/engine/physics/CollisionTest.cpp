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

TEST_F(Collisions, UprightCapsulesStandOnBoxesAndFallOffTheirEdges) {
    // Capsules (r 0.3, h 1) that never turn, dropped from 0.2 m onto 2 m boxes
    // whose tops are at y = 1, 10 m apart. Standing over the top face the
    // capsule rests at y = 1.5 and hears one touch from below; beyond the edge
    // it falls past; on a tilted box it slides off the slope.
    struct Case {
        const char* name;
        float yaw, tilt;  // degrees
        float offset;     // capsule's x from the box centre
        bool rests;
    };
    const Case cases[] = {
        {"flat", 0, 0, 0.5f, true},
        {"turned", 45, 0, 0.9f, true},   // a corner of the turned top lies 1.41 m out along x
        {"over the edge", 0, 0, 1.15f, false},  // only its rim is over the box: it slides off
        {"tilted", 0, 30, 0, false},
    };
    std::vector<GameObject*> capsules;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float x = 10.0f * static_cast<float>(i);
        GameObject* box = Object(std::string("box ") + c.name, Vec3(x, 0, 0));
        box->transform().SetRotation(math::Euler(0, c.yaw, c.tilt));
        Box(box, Vec3(2));
        GameObject* capsule = Object(c.name, Vec3(x + c.offset, 1.7f, 0));
        Body(capsule, true, RigidbodyConstraints::FreezeRotation);
        Capsule(capsule, 0.3f, 1.0f);
        Record(capsule);
        capsules.push_back(capsule);
    }
    Step(100);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Vec3 p = capsules[i]->transform().position();
        if (c.rests) {
            EXPECT_NEAR(p.y, 1.5f, 0.02f);
            EXPECT_NEAR(p.x, 10.0f * static_cast<float>(i) + c.offset, 1e-3f) << "no sideways push";
            EXPECT_EQ(log.Count(c.name, "collision"), 1) << log.Summary(c.name);
            const Collision& hit = capsules[i]->GetComponent<Recorder>()->last;
            ASSERT_GE(hit.contactCount, 1);
            EXPECT_GT(hit.GetContact(0).normal.y, 0.99f);
            EXPECT_NEAR(hit.GetContact(0).point.y, 1.0f, 0.02f) << "at the top face";
        } else {
            EXPECT_LT(p.y, 1.2f) << "it did not stay up there";
        }
    }
}

TEST_F(Collisions, AnUprightCapsuleSlidingOnTheFloorStopsByFrictionAndFallsWhenTheFloorGoes) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(20, 1, 20));
    GameObject* capsule = Object("capsule", Vec3(0, 0.5f, 0));
    Rigidbody* rb = Body(capsule, true, RigidbodyConstraints::FreezeRotation);
    Capsule(capsule, 0.3f, 1.0f);
    Record(capsule);
    rb->SetVelocity(Vec3(3, 0, 0));
    Step(100);
    // Friction 0.6 x 0.5 slows it at 0.3 g: it stops after about 1.5 m.
    const Vec3 p = capsule->transform().position();
    EXPECT_NEAR(p.x, 1.53f, 0.15f);
    EXPECT_NEAR(p.y, 0.5f, 0.01f) << "neither sinking nor lifting";
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_EQ(log.Count("capsule", "collision"), 1) << log.Summary("capsule");

    Destroy(floor->GetComponent<BoxCollider>());
    Step(25);
    EXPECT_LT(capsule->transform().position().y, 0.0f) << "nothing holds it up any more";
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
