// Physics components made from object templates, and a door bursting into
// pieces that were inactive a moment before.
#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/resources/Resources.h"

namespace inktest {
namespace {

// The templates name their components by type, so those types are registered before a test builds
// anything from JSON.
class Templates : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        RegisterPhysicsComponents();
    }
};

TEST_F(Templates, ASoldierTemplateGivesItsBodyColliderRolesAndJoint) {
    // The order of the components matters: the trigger sphere comes before the capsule, and the
    // checks below tell the two colliders apart by index.
    const auto j = nlohmann::json::parse(R"({
        "kind": "prefab", "name": "SoldierItem",
        "components": [
            {"type": "Rigidbody", "mass": 2, "useGravity": false, "constraints": ["FreezePositionY", "FreezeRotation"]},
            {"type": "SphereCollider", "radius": 1.0, "isTrigger": true},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.0, "direction": "Y", "center": [0, 0.5, 0]}
        ],
        "children": [{
            "name": "Bip001 Pelvis", "position": [0, 1, 0],
            "components": [
                {"type": "Rigidbody", "isKinematic": true},
                {"type": "BoxCollider", "size": [0.3, 0.3, 0.2], "enabled": false},
                {"type": "ConfigurableJoint", "connectedBody": null, "xMotion": "Free", "yMotion": "Free",
                 "zMotion": "Free", "angularXMotion": "Free", "highAngularXLimit": 45}
            ]
        }]
    })");
    // This only builds the template; the object and its components appear with Instantiate.
    auto prefab = Resources::PrefabFromJson(j, "Prefab/SoldierItem");
    ASSERT_TRUE(prefab);
    GameObject* go = Instantiate(*prefab, Vec3(1, 0, 2), math::Identity());
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_FLOAT_EQ(rb->mass(), 2);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    std::vector<Collider*> colliders;
    // Asking for the base type collects the sphere and the capsule together, in the template's
    // order. The count is checked before either is indexed.
    go->GetComponents<Collider>(colliders);
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_TRUE(colliders[0]->isTrigger()) << "the first is the reach";
    EXPECT_FALSE(colliders[1]->isTrigger());
    // The capsule's centre is 0.5 above an object placed at y = 0. No step has run yet, so the
    // bounds must be right as soon as the object is made.
    EXPECT_NEAR(colliders[1]->bounds().center.y, 0.5f, 1e-5f);
    Transform* pelvisT = go->transform().Find("Bip001 Pelvis");
    ASSERT_TRUE(pelvisT);
    GameObject* pelvis = &pelvisT->gameObject();
    EXPECT_FALSE(pelvis->GetComponent<BoxCollider>()->enabled());
    auto* joint = pelvis->GetComponent<ConfigurableJoint>();
    EXPECT_EQ(joint->connectedBody(), nullptr) << "null: held to the world";
    EXPECT_EQ(joint->angularXMotion, JointMotion::Free);
    EXPECT_FLOAT_EQ(joint->highAngularXLimit, 45);
    Step(3);
    // Two bodies exist, but only the soldier's own is counted. The pelvis is kinematic and its one
    // collider is disabled.
    EXPECT_EQ(physics().stats().bodiesInWorld, 1) << "the resting bone stays out";
}

TEST_F(Templates, AFieldOfTheWrongShapeIsReportedWithTheTemplateAndComponent) {
    // Each of the three components has exactly one unreadable value, so three errors are expected,
    // one for each.
    const auto j = nlohmann::json::parse(R"({
        "kind": "prefab", "name": "Broken",
        "components": [
            {"type": "Rigidbody", "constraints": ["FreezeEverything"]},
            {"type": "CapsuleCollider", "direction": "W"},
            {"type": "ConfigurableJoint", "xMotion": "Loose"}
        ]
    })");
    auto prefab = Resources::PrefabFromJson(j, "Prefab/Broken");
    ASSERT_TRUE(prefab);
    // The capture starts after the template is built, so the errors counted below are those logged
    // while instantiating.
    LogCapture logs;
    GameObject* go = Instantiate(*prefab, Vec3(0), math::Identity());
    ASSERT_TRUE(go);
    // The loop below reads three lines by index, so a different count has to end the test here.
    ASSERT_EQ(logs.Count(LogLevel::Error), 3);
    // The texts follow the order of the components, since error i is compared with entry i. W
    // keeps its quotes so that a W inside another word does not match.
    const char* expected[] = {"FreezeEverything", "\"W\"", "Loose"};
    for (int i = 0; i < 3; ++i) {
        const std::string& line = logs.lines()[static_cast<size_t>(i)].text;
        EXPECT_NE(line.find("Broken"), std::string::npos) << line;
        EXPECT_NE(line.find(expected[i]), std::string::npos) << line;
    }
    Step(2);  // the object still works with what could be read
}

TEST_F(Templates, DoorPiecesActivatedAndBlownInOneFrameFlyFromTheDoor) {
    // The door's pieces wait inactive under "Door_root"; the burst activates
    // them and pushes each with an explosion at once, before any step saw them.
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(40, 1, 40));
    GameObject* root = Object("Door_root", Vec3(0, 1, 0));
    root->SetActive(false);
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 4; ++i) {
        GameObject* piece = GameObject::Create("piece" + std::to_string(i));
        piece->transform().SetParent(&root->transform(), false);
        // The centres are at x = -0.75, -0.25, 0.25 and 0.75. With a width of 0.45 this leaves
        // 0.05 between neighbours, so they do not start overlapped. The z of 0.3 puts them all on
        // one side of the blast centre, which pushes them the same way along z.
        piece->transform().SetLocalPosition(Vec3(-0.75f + 0.5f * static_cast<float>(i), 0, 0.3f));
        Body(piece, true)->SetMass(0.5f);
        Box(piece, Vec3(0.45f, 1.8f, 0.2f));
        pieces.push_back(piece);
    }
    // These steps run while the root is inactive, so the pieces do not fall before the burst.
    Step(2);
    const Vec3 door(0, 1, 0);
    root->SetActive(true);
    // The push comes before the next step, so it has to be kept until the newly activated body is
    // simulated. ForceMode::Force acts for one step: an outer piece, 0.81 from the centre, gets
    // about 46, which at mass 0.5 gives roughly 1.8 m/s.
    for (GameObject* p : pieces) p->GetComponent<Rigidbody>()->AddExplosionForce(50, door, 10, 0, ForceMode::Force);
    Step(15);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Vec3 start(-0.75f + 0.5f * static_cast<float>(i), 1, 0.3f);
        const Vec3 now = pieces[i]->transform().position();
        // Height is left out, because the pieces also fall to the floor and that must not count as
        // flying away.
        auto flat = [](Vec3 v) { return glm::length(Vec3(v.x, 0, v.z)); };
        EXPECT_GT(flat(now - door), flat(start - door) + 0.15f) << pieces[i]->name() << " flies away from the door";
    }
    // The outer pieces start exactly 1.5 apart, so any larger gap means that they moved away from
    // each other and not just forward together.
    EXPECT_LT(pieces[0]->transform().position().x, pieces[3]->transform().position().x - 1.5f) << "and spreads";
}

}  // namespace
}  // namespace inktest
