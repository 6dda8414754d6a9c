// Bodies: frozen axes, force modes, explosions, kinematic bodies, transforms
// set by game code, and removing a body at run time.
#include "PhysicsFixture.h"

namespace inktest {
namespace {

// Bodies here feel gravity only where Body is given true, so in the other tests velocities come
// from the test's own calls and from contacts.
class Bodies : public PhysicsTest {};

TEST_F(Bodies, FrozenAxesStayPutUnderGravityPushesAndSpin) {
    using namespace RigidbodyConstraints;
    struct Case {
        const char* name;
        int constraints;
        Vec3 moves;  // 1 where the position may change
    };
    const Case cases[] = {
        {"none", None, Vec3(1, 1, 1)},
        {"height", FreezePositionY, Vec3(1, 0, 1)},
        {"x and z", FreezePositionX | FreezePositionZ, Vec3(0, 1, 0)},
        {"all", FreezePosition, Vec3(0, 0, 0)},
    };
    std::vector<GameObject*> objects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The boxes are 1 wide and stand 5 apart, so bodies drifting about 0.5 sideways cannot
        // touch each other.
        GameObject* go = Object(cases[i].name, Vec3(static_cast<float>(i) * 5, 0, 0));
        // Rotation is frozen in every case, whatever the position flags, so the torque below must
        // have no effect on any of the boxes.
        Rigidbody* rb = Body(go, true, cases[i].constraints | FreezeRotation);
        Box(go, Vec3(1));
        rb->AddForce(Vec3(1, 0, 1), ForceMode::VelocityChange);
        rb->AddTorque(Vec3(5, 5, 5), ForceMode::VelocityChange);
        objects.push_back(go);
    }
    // 25 steps of 0.02 s make 0.5 s. A free x or z moves about 0.5 at 1 m/s, and a free y falls
    // more than 1, both well past the 0.3 asked for below.
    Step(25);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Vec3 d = objects[i]->transform().position() - Vec3(static_cast<float>(i) * 5, 0, 0);
        for (int axis = 0; axis < 3; ++axis) {
            if (cases[i].moves[axis] > 0) EXPECT_GT(std::abs(d[axis]), 0.3f) << "axis " << axis;
            else EXPECT_NEAR(d[axis], 0, 1e-5f) << "axis " << axis;
        }
        // A quaternion and its negative are the same rotation, hence the absolute value: 1 means
        // the box has not turned.
        EXPECT_NEAR(std::abs(glm::dot(objects[i]->transform().rotation(), math::Identity())), 1.0f, 1e-5f)
            << "rotation frozen";
    }
}

TEST_F(Bodies, ForceModesGiveTheirVelocityChanges) {
    // Mass 2, no gravity: each mode's push of 10 along x, after one step.
    struct Case {
        ForceMode mode;
        float dv;  // expected velocity change
    };
    const Case cases[] = {
        {ForceMode::Force, 10 * 0.02f / 2},      // F dt / m
        {ForceMode::Acceleration, 10 * 0.02f},   // a dt
        {ForceMode::Impulse, 10.0f / 2},         // J / m
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        // All four bodies share one world, so each mode gets its own place along z, 100 apart, and
        // the spheres never meet.
        GameObject* go = Object("body", Vec3(0, 0, 100 * static_cast<float>(c.mode)));
        Rigidbody* rb = Body(go);
        rb->SetMass(2);
        Sphere(go, 0.5f);
        Step();
        rb->AddForce(Vec3(10, 0, 0), c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f) << static_cast<int>(c.mode);
        // No new push is given before this step, so the velocity must neither grow nor fade. A
        // Force of 10 gives 10 * 0.02 / 2 = 0.1, and a force still acting would make it 0.2.
        Step();
        EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f) << "a force acts for one step only";
    }
}

TEST_F(Bodies, AnExplosionPushesAwayFromItsCentreAndFadesWithDistance) {
    GameObject* near = Object("near", Vec3(2, 0, 0));
    Rigidbody* a = Body(near);
    Sphere(near, 0.2f);
    GameObject* far = Object("far", Vec3(0, 0, 6));
    Rigidbody* b = Body(far);
    Sphere(far, 0.2f);
    GameObject* out = Object("out", Vec3(-11, 0, 0));
    Rigidbody* c = Body(out);
    Sphere(out, 0.2f);
    // The push fades linearly with the distance to the body's centre, not to its surface: at 2 of
    // 10 it is 50 * 0.8 = 40, while measuring to the sphere's near side at 1.8 would give 41. The
    // expected velocities equal the impulses, so these bodies have mass 1.
    for (Rigidbody* rb : {a, b, c}) rb->AddExplosionForce(50, Vec3(0), 10, 0, ForceMode::Impulse);
    Step();
    EXPECT_NEAR(a->velocity().x, 50 * 0.8f, 1e-3f);  // 1 - 2/10
    EXPECT_NEAR(b->velocity().z, 50 * 0.4f, 1e-3f);  // 1 - 6/10
    EXPECT_NEAR(glm::length(c->velocity()), 0, 1e-6f) << "beyond the radius";
    // An upward modifier tips the push up.
    GameObject* tipped = Object("tipped", Vec3(2, 0, 20));
    Rigidbody* d = Body(tipped);
    Sphere(tipped, 0.2f);
    // The body is 2 to the side of the centre. If the modifier of 2 makes the push act from 2
    // lower, it points along (2, 2, 0) and y equals x; the check below asks only for more than
    // half of that.
    d->AddExplosionForce(50, Vec3(0, 0, 20), 10, 2, ForceMode::Impulse);
    Step();
    EXPECT_GT(d->velocity().y, 0.5f * d->velocity().x);
}

TEST_F(Bodies, AKinematicBodyFollowsItsTransformAndMovePositionPushesDynamicOnes) {
    GameObject* pusher = Object("pusher", Vec3(0, 0.5f, 0));
    Rigidbody* k = Body(pusher);
    k->SetKinematic(true);
    Box(pusher, Vec3(1));
    // The crate's near face is at 0.7 and the pusher's at 0.5, so a gap of 0.2 stays open until
    // the pusher moves.
    GameObject* crate = Object("crate", Vec3(1.2f, 0.5f, 0));
    Rigidbody* c = Body(crate);
    Box(crate, Vec3(1));
    k->AddForce(Vec3(1000, 0, 0), ForceMode::Impulse);
    Step(2);
    EXPECT_NEAR(pusher->transform().position().x, 0, 1e-6f) << "forces do not move kinematic bodies";
    for (int i = 1; i <= 20; ++i) {
        // The targets are absolute positions, each 0.05 beyond the last, so the pusher moves at
        // 2.5 m/s, closes the gap after four steps and ends at x = 1.
        k->MovePosition(Vec3(0.05f * static_cast<float>(i), 0.5f, 0));
        Step();
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.0f, 1e-4f) << "the transform follows MovePosition";
    // The pusher's face ends at 1.5 and the crate's half width is 0.5, so the crate's centre must
    // be at 2.0 or beyond; 0.02 of overlap is allowed.
    EXPECT_GE(crate->transform().position().x, 2.0f - 0.02f) << "the crate was pushed ahead of the pusher's face";
    EXPECT_GT(c->velocity().x, 0.1f);
}

TEST_F(Bodies, GameCodePlacingADynamicBodyTeleportsItAndKeepsItsVelocity) {
    GameObject* go = Object("ball", Vec3(0));
    Rigidbody* rb = Body(go);
    Sphere(go, 0.5f);
    rb->SetVelocity(Vec3(1, 0, 0));
    Step();
    go->transform().SetPosition(Vec3(10, 0, 0));
    Step();
    // The ball goes on from the new place: 10 plus one step at 1 m/s is 10.02. The jump must not
    // be read as motion, which would give a velocity near 500 m/s.
    EXPECT_NEAR(go->transform().position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

TEST_F(Bodies, ABodyBelowAnotherIsPlacedAfterItsParentWhicheverCameFirst) {
    // Two falling balls, one the other's child: the parent's pose must be
    // written before the child's, or the child's transform is carried by the
    // parent's fall a second time. The child's body is made first (so listed
    // first), or after, or joins a world that has stepped, in the slot a
    // removed body left (below the parent's).
    for (const char* how : {"child's body first", "parent's body first", "child's body joins later"}) {
        SCOPED_TRACE(how);
        const std::string h = how;
        // Each order gets its own engine, so bodies from an earlier case cannot affect the order
        // in which this one's are listed. Frames are run on this engine directly.
        Engine fresh;
        GameObject* parent = Object("parent", Vec3(0, 10, 0));
        GameObject* child = Object("child", Vec3(3, 10, 0));
        // Passing true keeps the child's world position, so it stays at x = 3 and level with the
        // parent.
        child->transform().SetParent(&parent->transform(), true);
        auto make = [&](GameObject* go) {
            Rigidbody* rb = Body(go, true);
            Sphere(go, 0.25f);
            return rb;
        };
        if (h == "child's body first") {
            make(child);
            make(parent);
        } else if (h == "parent's body first") {
            make(parent);
            make(child);
        } else {
            Rigidbody* gone = nullptr;
            for (int i = 0; i < 20; ++i) {
                GameObject* go = Object("resting", Vec3(static_cast<float>(i) * 2, -20, 0));
                Rigidbody* rb = Body(go);
                // The first body made is the one removed later, so the slot it leaves comes before
                // that of the parent's body, which is made after all twenty.
                if (!gone) gone = rb;
                Sphere(go, 0.25f);
            }
            Rigidbody* parentBody = make(parent);
            // This frame lets the world step with all the bodies in it before one is removed, and
            // the two after the removal run before the child's body is made.
            fresh.RunFrame(0.02f);
            DestroyImmediate(gone);
            fresh.RunFrame(0.02f);
            fresh.RunFrame(0.02f);
            // By now the parent has been falling for three frames, at about 0.6 m/s. Without the
            // same velocity the child would lag behind, and the height check would fail for a
            // reason other than the order of the poses.
            make(child)->SetVelocity(parentBody->velocity());  // falling alongside
        }
        for (int i = 0; i < 30; ++i) fresh.RunFrame(0.02f);
        const float parentY = parent->transform().position().y;
        // Two bodies that never moved would also be level, so the fall has to be shown first. 30
        // frames are 0.6 s, a drop of more than 1.7.
        ASSERT_LT(parentY, 9.5f) << "both fall";
        EXPECT_NEAR(child->transform().position().y, parentY, 1e-4f);
        EXPECT_NEAR(child->transform().position().x, 3.0f, 1e-4f);
    }
}

TEST_F(Bodies, DestroyingTheBodyLeavesItsCollidersStaticAndStillHit) {
    GameObject* go = Object("crate", Vec3(0, 5, 0));
    Rigidbody* rb = Body(go, true);
    Box(go, Vec3(1));
    Step(5);
    EXPECT_LT(go->transform().position().y, 5.0f);
    Destroy(rb);
    Step();  // the component goes at the end of this frame, after its step
    // The height is read after the step in which the body is removed, since the body still falls
    // during that step.
    const float y = go->transform().position().y;
    Step(10);
    EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(go->transform().position().y, y) << "no body: it no longer falls";
    RaycastHit hit;
    // The ray comes down from y = 20 and must meet the top face at y + 0.5, which shows that the
    // collider stayed where the fall ended and not at its first height of 5.
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0, 20, 0), Vec3(0, -1, 0)}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.gameObject(), go);
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

TEST_F(Bodies, ScalingTheObjectScalesItsCollider) {
    GameObject* go = Object("crate", Vec3(0));
    Body(go);
    auto* box = Box(go, Vec3(1));
    go->transform().SetLocalScale(Vec3(2, 3, 4));
    // The bounds are read before any step, so they must follow the new scale at once.
    EXPECT_NEAR(box->bounds().size().y, 3, 1e-5f);
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{Vec3(0, 0, -10), Vec3(0, 0, 1)}, 100, Physics::kAllLayers, hit));
    // The box of size 1 scaled by 4 along z has its near face at -2, so the ray from -10 travels
    // 8. Unscaled, it would travel 9.5.
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

}  // namespace
}  // namespace inktest
