#pragma once
// Switching a bone hierarchy between following the animation and falling.
//
// Recipe for a character template: every bone of the ragdoll (the hips
// included) carries a Rigidbody, one Collider and a ConfigurableJoint. Each
// joint connects its bone to the parent bone's body; the hips' joint has no
// connected body ("connectedBody": null) and all six motions Free, so it only
// marks the hips for switching. (A joint from a resting bone to the character's
// own moving body would tie that body to the bone.) At rest the bones are kinematic with their colliders disabled:
// they cost the physics nothing and the animator moves them freely.
//
// SetActive(root, active) does, for every ConfigurableJoint on `root` and its
// descendants: collision between the jointed bodies := active; the collider on
// the joint's object enabled := active; the Rigidbody on the joint's object
// kinematic := !active, velocity and spin := zero. The change takes effect at
// the next physics step: active bones then start from the pose the animation
// left them in. To fling the body, add a force to one bone after this call
// (ForceMode::Force acts over the next step).
//
// Active bones fall outside Bullet, in a simulation of their own
// (detail/RagdollSim.h): they touch the static solids and kinematic bodies
// their layer collides with, never each other, other ragdolls or dynamic
// bodies, and they raise no collision events. The Rigidbody calls on a bone
// (velocities, forces, moves, sleeping) reach that simulation.
namespace ink {

class GameObject;

class Ragdoll {
public:
    static void SetActive(GameObject& root, bool active);
    // Number of bones (joints) below and on `root`.
    static int BoneCount(GameObject& root);
};

}  // namespace ink
