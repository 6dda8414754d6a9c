// A small ragdoll: at rest it costs nothing and follows the animation; switched
// on and struck, it flies away from the blow and upward, joints holding.
#include "PhysicsFixture.h"
#include "engine/core/Memory.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Ragdoll.h"

namespace inktest {
namespace {

class Ragdolls : public PhysicsTest {
protected:
    GameObject* Bone(const std::string& name, GameObject* parent, const Vec3& local, float mass) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        go->transform().SetLocalPosition(local);
        Rigidbody* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return go;
    }
    // Soldier root with hips, spine and "Bip001 Neck"; colliders sized so that
    // neighbouring bones do not overlap.
    GameObject* Character(const Vec3& at) {
        GameObject* root = Soldier("soldier", at);
        hips = Bone("Bip001 Pelvis", root, Vec3(0, 1.0f, 0), 4);
        Capsule(hips, 0.15f, 0.36f);
        auto* hipJoint = hips->AddComponent<ConfigurableJoint>();
        hipJoint->SetConnectedBody(nullptr);
        hipJoint->xMotion = hipJoint->yMotion = hipJoint->zMotion = JointMotion::Free;
        hipJoint->angularXMotion = hipJoint->angularYMotion = hipJoint->angularZMotion = JointMotion::Free;
        hipJoint->Changed();
        spine = Bone("Bip001 Spine", hips, Vec3(0, 0.35f, 0), 4);
        Box(spine, Vec3(0.3f, 0.24f, 0.2f));
        spine->AddComponent<ConfigurableJoint>()->SetAnchor(Vec3(0, -0.17f, 0));
        neck = Bone("Bip001 Neck", spine, Vec3(0, 0.35f, 0), 1);
        Sphere(neck, 0.1f);
        neck->AddComponent<ConfigurableJoint>()->SetAnchor(Vec3(0, -0.17f, 0));
        Ragdoll::SetActive(*root, false);
        return root;
    }
    // What the game's SetDoll does when a blow kills the figure.
    void Kill(GameObject* root, const Vec3& blow, ForceMode mode = ForceMode::Force) {
        Ragdoll::SetActive(*root, true);
        Destroy(root->GetComponent<Rigidbody>());
        std::vector<Collider*> own;
        root->GetComponents<Collider>(own);
        for (Collider* c : own) c->SetTrigger(true);
        neck->GetComponent<Rigidbody>()->AddForce(blow, mode);
    }
    GameObject *hips = nullptr, *spine = nullptr, *neck = nullptr;
};

TEST_F(Ragdolls, AtRestTheBonesAreOutOfTheSimulationAndFollowTheirTransforms) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(20, 1, 20));
    GameObject* root = Character(Vec3(0, 0.5f, 0));
    EXPECT_EQ(Ragdoll::BoneCount(*root), 3);
    Step(5);
    EXPECT_EQ(physics().stats().bodiesInWorld, 2) << "the floor and the soldier's own body only";
    neck->transform().SetLocalEulerAngles(Vec3(0, 0, 30));  // the animator bends the neck
    root->transform().SetPosition(Vec3(2, 0.5f, 0));         // the soldier walks
    Step(5);
    EXPECT_NEAR(hips->transform().position().x, 2, 1e-4f);
    EXPECT_NEAR(hips->transform().position().y, 1.5f, 1e-4f) << "bones do not fall while resting";
    EXPECT_NEAR(neck->transform().localEulerAngles().z, 30, 1e-2f);
}

TEST_F(Ragdolls, AFlungRagdollFliesAwayFromTheBlowAndUpwardWithItsJointsHolding) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(40, 1, 40));
    GameObject* root = Character(Vec3(0, 0.5f, 0));
    Step(3);
    const Vec3 killer(-1, 0.5f, 0);
    const Vec3 hipsStart = hips->transform().position();
    const float neckStartY = neck->transform().position().y;

    // What the game's SetDoll does when a blow kills the soldier.
    Ragdoll::SetActive(*root, true);
    Destroy(root->GetComponent<Rigidbody>());
    std::vector<Collider*> own;
    root->GetComponents<Collider>(own);
    for (Collider* c : own) c->SetTrigger(true);
    const Vec3 force = ((root->transform().position() + Vec3(0, 1, 0)) - killer) * 5000.0f;
    neck->GetComponent<Rigidbody>()->AddForce(force, ForceMode::Force);

    float highest = neckStartY;
    for (int i = 0; i < 100; ++i) {
        Step();
        highest = std::max(highest, neck->transform().position().y);
    }
    EXPECT_GT(hips->transform().position().x, hipsStart.x + 1.0f) << "away from the killer";
    EXPECT_GT(highest, neckStartY + 0.5f) << "and upward";
    for (GameObject* bone : {hips, spine, neck}) EXPECT_GT(bone->transform().position().y, -0.05f) << bone->name();
    EXPECT_NEAR(glm::length(spine->transform().position() - hips->transform().position()), 0.35f, 0.06f)
        << "the joints keep the bones together";
    EXPECT_NEAR(glm::length(neck->transform().position() - spine->transform().position()), 0.35f, 0.06f);

    // Back at rest: the bones stop where they lie and leave the simulation.
    Ragdoll::SetActive(*root, false);
    const Vec3 lying = neck->transform().position();
    Step(20);
    EXPECT_NEAR(glm::length(neck->transform().position() - lying), 0, 1e-4f);
    EXPECT_EQ(physics().stats().bodiesInWorld, 1) << "only the floor";
}

// Dropped from above the floor, the figure lands, comes to rest on the floor
// and goes to sleep; its bones stay joined at their anchors and bent within
// the joints' limits, and none of them is in Bullet's world.
TEST_F(Ragdolls, ADroppedRagdollComesToRestOnTheFloorJoinedAndWithinItsLimits) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(40, 1, 40));
    GameObject* root = Character(Vec3(0, 1.0f, 0));
    Step(2);
    Kill(root, Vec3(200, 0, 100));  // a nudge to topple it
    Step(2);
    EXPECT_EQ(physics().stats().bodiesInWorld, 1) << "the bones fall outside Bullet; only the floor is in it";
    Step(250);
    for (GameObject* bone : {hips, spine, neck}) {
        Rigidbody* rb = bone->GetComponent<Rigidbody>();
        EXPECT_TRUE(rb->IsSleeping()) << bone->name() << " still moves at " << glm::length(rb->velocity());
        EXPECT_LT(bone->transform().position().y, 0.4f) << bone->name() << " does not lie on the floor";
    }
    // Lowest points: hips capsule r 0.15, spine box, neck sphere r 0.1, on the floor's top (y 0).
    EXPECT_NEAR(hips->transform().position().y, 0.15f, 0.03f);
    EXPECT_NEAR(neck->transform().position().y, 0.1f, 0.03f);
    // Anchors: each child's joint point and the point of its parent it was captured at.
    const Vec3 restInParent(0, 0.18f, 0);
    const Vec3 anchor(0, -0.17f, 0);
    EXPECT_LT(glm::length(spine->transform().TransformPoint(anchor) - hips->transform().TransformPoint(restInParent)), 0.02f);
    EXPECT_LT(glm::length(neck->transform().TransformPoint(anchor) - spine->transform().TransformPoint(restInParent)), 0.02f);
    // Default limits: twist -20..70, swings 30: no bend beyond about 80 degrees.
    for (auto [parent, child] : {std::pair{hips, spine}, std::pair{spine, neck}}) {
        const Quat rel = glm::inverse(parent->transform().rotation()) * child->transform().rotation();
        EXPECT_LT(glm::degrees(glm::angle(rel)), 80.0f) << child->name();
    }
}

// A limb held at its shoulder droops under gravity until its joint's limit
// stops it: the swing cone about the joint's axis, or the twist range about it
// (the twist measured as the connected body's turn relative to the limb).
TEST_F(Ragdolls, AHeldLimbDroopsToItsJointLimitAndStaysOnIt) {
    struct Case {
        const char* what;
        Vec3 axis;
        float twistLow, twistHigh, swing;
        float droop;  // degrees below the horizontal it comes to rest at
    };
    const Case cases[] = {
        {"swing cone", Vec3(1, 0, 0), -20, 20, 30, 30},
        {"twist high end", Vec3(0, 0, 1), -20, 50, 10, 50},
        {"twist low end", Vec3(0, 0, 1), -50, 20, 10, 20},
    };
    for (const Case& c : cases) {
        GameObject* root = Object(std::string("figure ") + c.what, Vec3(0, 3, 0));
        GameObject* torso = Bone("torso", root, Vec3(0, 0, 0), 10);
        Box(torso, Vec3(0.3f, 0.5f, 0.2f));
        auto* hold = torso->AddComponent<ConfigurableJoint>();  // held to the world, all locked
        hold->SetConnectedBody(nullptr);
        hold->angularXMotion = hold->angularYMotion = hold->angularZMotion = JointMotion::Locked;
        hold->Changed();
        GameObject* arm = Bone("arm", torso, Vec3(0.3f, 0, 0), 1);
        Box(arm, Vec3(0.4f, 0.08f, 0.08f))->SetCenter(Vec3(0.2f, 0, 0));
        auto* joint = arm->AddComponent<ConfigurableJoint>();
        joint->SetConnectedBody(torso->GetComponent<Rigidbody>());
        joint->SetAxis(c.axis);
        joint->lowAngularXLimit = c.twistLow;
        joint->highAngularXLimit = c.twistHigh;
        joint->angularYLimit = joint->angularZLimit = c.swing;
        joint->Changed();
        Ragdoll::SetActive(*root, true);
        Step(150);
        const Vec3 along = arm->transform().rotation() * Vec3(1, 0, 0);
        EXPECT_NEAR(glm::degrees(std::asin(-along.y)), c.droop, 3.0f) << c.what;
        EXPECT_LT(glm::length(arm->transform().position() - Vec3(0.3f, 3, 0)), 0.02f) << c.what << ": the shoulder parts";
        EXPECT_LT(glm::length(torso->transform().position() - Vec3(0, 3, 0)), 0.02f) << c.what << ": the torso is held";
        Destroy(root);
        Step();
    }
}

// A blow as a force or as an impulse on one bone sends the whole figure along it.
TEST_F(Ragdolls, AStruckRagdollTravelsTheWayOfTheBlow) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(60, 1, 60));
    struct Case {
        ForceMode mode;
        Vec3 blow;
        Vec3 way;  // on the ground plane
    };
    const Case cases[] = {
        {ForceMode::Force, Vec3(0, 3000, 4000), Vec3(0, 0, 1)},
        {ForceMode::Impulse, Vec3(-60, 40, 0), Vec3(-1, 0, 0)},
        {ForceMode::VelocityChange, Vec3(-20, 10, -20), glm::normalize(Vec3(-1, 0, -1))},
    };
    for (const Case& c : cases) {
        GameObject* root = Character(Vec3(0, 0.5f, 0));
        Step(2);
        const Vec3 start = hips->transform().position();
        Kill(root, c.blow, c.mode);
        Step(60);
        Vec3 moved = hips->transform().position() - start;
        moved.y = 0;
        const float along = glm::dot(moved, c.way);
        EXPECT_GT(along, 1.0f) << "mode " << static_cast<int>(c.mode);
        EXPECT_LT(glm::length(moved - c.way * along), 0.3f * along) << "mode " << static_cast<int>(c.mode);
        Destroy(root);
        Step();
    }
}

// Reused from the pool: the next fall starts from the pose the animation gave
// the bones, not from where they lay.
TEST_F(Ragdolls, ARagdollSwitchedOnAgainStartsFromTheAnimatedPose) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(40, 1, 40));
    GameObject* root = Character(Vec3(0, 0.5f, 0));
    Step(2);
    Kill(root, Vec3(3000, 2000, 0));
    Step(80);
    ASSERT_GT(hips->transform().position().x, 1.0f);
    Ragdoll::SetActive(*root, false);
    Step();
    // The animator poses the bones again, the figure stands elsewhere.
    root->transform().SetPosition(Vec3(-3, 0.5f, 2));
    for (auto [bone, local] : {std::pair{hips, Vec3(0, 1, 0)}, std::pair{spine, Vec3(0, 0.35f, 0)}, std::pair{neck, Vec3(0, 0.35f, 0)}}) {
        bone->transform().SetLocalPosition(local);
        bone->transform().SetLocalRotation(Quat(1, 0, 0, 0));
    }
    Step();
    Ragdoll::SetActive(*root, true);
    Step();
    EXPECT_LT(glm::length(hips->transform().position() - Vec3(-3, 1.5f, 2)), 0.02f);
    EXPECT_LT(glm::length(neck->transform().position() - Vec3(-3, 2.2f, 2)), 0.02f);
    EXPECT_NEAR(glm::length(neck->GetComponent<Rigidbody>()->velocity()), 0.2f, 0.2f) << "it starts at rest";
}

// Islands holding joints take the joint iteration count (the ragdoll
// simulation's substeps, or Bullet's solver iterations for bodies jointed
// without Ragdoll::SetActive); the others keep the world's. A flung figure's
// joints stretch more with one iteration than with twenty, while a box stack
// beside it lands the same either way.
TEST_F(Ragdolls, JointIslandsTakeTheirOwnSolverIterations) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(40, 1, 40));
    struct Outcome {
        float stackTop;
        float stretch;  // the most a joint's two bones drew apart from their rest distance
    };
    auto fling = [&](int jointIterations, bool asRagdoll) {
        Physics::SetJointSolverIterations(jointIterations);
        GameObject* root = Character(Vec3(0, 0.5f, 0));
        std::vector<GameObject*> stack;
        for (int k = 0; k < 4; ++k) {
            stack.push_back(Object("box", Vec3(-15, 0.6f + 1.05f * static_cast<float>(k), 0)));
            Body(stack.back(), true);
            Box(stack.back(), Vec3(1, 1, 1));
        }
        Step(2);
        if (asRagdoll) {
            Ragdoll::SetActive(*root, true);
        } else {
            for (GameObject* bone : {hips, spine, neck}) {
                bone->GetComponent<Collider>()->SetEnabled(true);
                bone->GetComponent<Rigidbody>()->SetKinematic(false);
            }
        }
        Destroy(root->GetComponent<Rigidbody>());
        neck->GetComponent<Rigidbody>()->AddForce(Vec3(1, 1, 0) * 3000.0f, ForceMode::Force);
        Outcome out{0, 0};
        for (int i = 0; i < 60; ++i) {
            Step();
            if (i == 0)  // the floor, the stack, the figure's own capsule (static now), and the bones in Bullet
                EXPECT_EQ(physics().stats().bodiesInWorld, asRagdoll ? 6 : 9);
            for (auto [a, b] : {std::pair{hips, spine}, std::pair{spine, neck}})
                out.stretch = std::max(out.stretch,
                                       std::abs(glm::length(b->transform().position() - a->transform().position()) - 0.35f));
        }
        out.stackTop = stack.back()->transform().position().y;
        Destroy(root);
        for (GameObject* box : stack) Destroy(box);
        Step();
        return out;
    };
    for (bool asRagdoll : {true, false}) {
        const Outcome few = fling(1, asRagdoll);
        const Outcome many = fling(20, asRagdoll);
        EXPECT_GT(few.stretch, 1.5f * many.stretch) << few.stretch << " vs " << many.stretch << (asRagdoll ? " (ragdoll)" : " (Bullet)");
        // The stack settles within 0.1 mm of the same height whatever ran before it;
        // one iteration for its island would leave it about 2 cm lower.
        EXPECT_NEAR(few.stackTop, many.stackTop, 2e-3f) << "the stack's island keeps the world's count";
    }
    EXPECT_EQ(Physics::jointSolverIterations(), 20);
    Physics::SetJointSolverIterations(0);
    EXPECT_EQ(Physics::jointSolverIterations(), Physics::solverIterations()) << "unset, it follows the world's";
}

TEST_F(Ragdolls, SoldiersFallingAndArrivingReuseBulletsMemoryOnceTheFirstHaveFallen) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(40, 1, 40));
    // One soldier at a time arrives, is struck down, lies a while and goes.
    auto generation = [&] {
        GameObject* root = Character(Vec3(0, 0.5f, 0));
        Step(2);
        Ragdoll::SetActive(*root, true);
        neck->GetComponent<Rigidbody>()->AddForce(Vec3(3000, 2000, 0), ForceMode::Force);
        Step(30);
        Destroy(root);
        Step(2);
    };
    generation();
    const auto first = BulletMemory::GetStats();
    for (int i = 0; i < 4; ++i) generation();
    const auto later = BulletMemory::GetStats();
    EXPECT_GT(later.requests, first.requests) << "every soldier's bodies, shapes and joints are made anew";
    EXPECT_EQ(later.heapAllocations, first.heapAllocations) << "from the blocks of the fallen";
    EXPECT_EQ(later.peakBytes, first.peakBytes);
    ASSERT_GT(later.bytesKept, 0u);

    ReturnFreeMemory();  // between levels
    EXPECT_EQ(BulletMemory::GetStats().bytesKept, 0u) << "the kept blocks go back to the heap";
    Step(2);  // the blocks in use stay valid
}

}  // namespace
}  // namespace inktest
