/*
 * Switches a jointed bone hierarchy by collecting the joints under the root and setting, for each
 * one, the joint itself and the collider and Rigidbody on its object.
 */
#include "engine/physics/Ragdoll.h"

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace ink {

void Ragdoll::SetActive(GameObject& root, bool active) {
    // Reused from call to call: ragdolls switch by the dozen in a battle. Nothing
    // below calls back into SetActive.
    static std::vector<ConfigurableJoint*> joints;
    joints.clear();
    root.GetComponentsInChildren<ConfigurableJoint>(joints);
    for (ConfigurableJoint* j : joints) {
        j->SetEnableCollision(active);
        GameObject& bone = j->gameObject();
        if (auto* c = bone.GetComponent<Collider>()) c->SetEnabled(active);
        if (auto* rb = bone.GetComponent<Rigidbody>()) {
            // The flag is written directly, without a setter, so the body has to be marked here,
            // and only when the value flips.
            if (rb->ragdollBone_ != active) {
                rb->ragdollBone_ = active;
                rb->Changed();
            }
            rb->SetKinematic(!active);
            // Cleared in both directions, so a bone switched on doesn't start with speed left from
            // earlier.
            rb->SetVelocity(Vec3(0));
            rb->SetAngularVelocity(Vec3(0));
        }
    }
}

int Ragdoll::BoneCount(GameObject& root) {
    std::vector<ConfigurableJoint*> joints;
    root.GetComponentsInChildren<ConfigurableJoint>(joints);
    return static_cast<int>(joints.size());
}

}  // namespace ink
