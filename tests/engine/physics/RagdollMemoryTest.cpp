// A battle's falls: once the arrays have grown to the number of falling
// figures, stepping them, striking them and letting them settle allocates
// nothing. (This program counts every operator new.)
#include "PhysicsFixture.h"
#include "bench/common/AllocationCounter.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Ragdoll.h"

namespace inktest {
namespace {

class RagdollMemory : public PhysicsTest {
protected:
    GameObject* Figure(const Vec3& at) {
        GameObject* root = Object("figure", at);
        GameObject* parent = root;
        for (int k = 0; k < 4; ++k) {
            GameObject* bone = GameObject::Create("bone");
            bone->transform().SetParent(&parent->transform(), false);
            bone->transform().SetLocalPosition(Vec3(0, k == 0 ? 1.0f : 0.3f, 0));
            bone->AddComponent<Rigidbody>()->SetMass(2);
            if (k % 2) Capsule(bone, 0.08f, 0.3f); else Box(bone, Vec3(0.25f, 0.25f, 0.2f));
            auto* joint = bone->AddComponent<ConfigurableJoint>();
            joint->SetAnchor(Vec3(0, -0.15f, 0));
            if (k == 0) {
                joint->SetConnectedBody(nullptr);
                joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Free;
                joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Free;
                joint->Changed();
            }
            parent = bone;
        }
        Ragdoll::SetActive(*root, false);
        return root;
    }
};

TEST_F(RagdollMemory, FallingStrikingAndSettlingAllocateNothingOnceWarm) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(40, 1, 40));
    std::vector<GameObject*> figures;
    for (int i = 0; i < 6; ++i) figures.push_back(Figure(Vec3(static_cast<float>(i) * 2 - 5, 0, 0)));
    std::vector<std::vector<Rigidbody*>> bones(figures.size());
    for (size_t i = 0; i < figures.size(); ++i) figures[i]->GetComponentsInChildren<Rigidbody>(bones[i]);
    Step(2);
    // All fall, one after another is struck, they land and settle, and stand again.
    auto round = [&] {
        for (GameObject* f : figures) Ragdoll::SetActive(*f, true);
        for (int i = 0; i < 150; ++i) {
            if (i % 20 == 0 && i / 20 < static_cast<int>(figures.size())) {
                const std::vector<Rigidbody*>& struck = bones[static_cast<size_t>(i / 20)];
                struck.back()->AddForce(Vec3(5, 8, 0), ForceMode::Impulse);
                struck.front()->AddForce(Vec3(0, 0, 4000));
            }
            Step();
        }
        for (GameObject* f : figures) Ragdoll::SetActive(*f, false);
        Step(2);
    };
    round();  // warms the arrays up
    const long long before = AllocationCount();
    round();
    EXPECT_EQ(AllocationCount() - before, 0);
}

}  // namespace
}  // namespace inktest
