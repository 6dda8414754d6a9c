#pragma once
// A joint between the Rigidbody on this object and a connected body (or the
// world when there is none). Each of the six degrees of freedom of the
// connected body relative to this one is Locked, Limited or Free. The joint's
// frame is `anchor` (a point in this object's local space), `axis` (its x axis,
// local) and `secondaryAxis` (its y axis); angular x is the twist about `axis`,
// angular y and z are the swings about the other two.
//
// The rest pose (zero twist and swing) is the relative placement of the two
// bodies when the joint is first enabled, or when its anchor, axes or
// connected body are set later; limits are measured from it. A joint
// takes part in the simulation while both of its bodies do and at least one of
// them is dynamic (a resting ragdoll of kinematic bones costs nothing).
//
// The defaults suit a ragdoll bone: linear motions locked, angular ones limited.
//
// The connected body: `SetConnectedBody`, or the template field
// "connectedBody" naming an object by a path below one of this object's
// ancestors, tried from the nearest up ("Bip001/Bip001 Pelvis"); null for none
// (the world); without the field, the nearest Rigidbody above this object. If
// the connected body goes away the joint holds its bone to the world.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace ink {

class Rigidbody;
class PhysicsWorld;

enum class JointMotion { Locked, Limited, Free };

class ConfigurableJoint : public Component {
public:
    ~ConfigurableJoint() override;

    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);

    // Whether the two jointed bodies collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    const Vec3& anchor() const { return anchor_; }
    void SetAnchor(const Vec3& a);
    const Vec3& axis() const { return axis_; }
    void SetAxis(const Vec3& a);
    const Vec3& secondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vec3& a);

    JointMotion xMotion = JointMotion::Locked;
    JointMotion yMotion = JointMotion::Locked;
    JointMotion zMotion = JointMotion::Locked;
    JointMotion angularXMotion = JointMotion::Limited;
    JointMotion angularYMotion = JointMotion::Limited;
    JointMotion angularZMotion = JointMotion::Limited;
    // Degrees. Twist runs from low to high; the swings are symmetric (+-limit,
    // at most 85 degrees for y).
    float lowAngularXLimit = -20;
    float highAngularXLimit = 70;
    float angularYLimit = 30;
    float angularZLimit = 30;
    float linearLimit = 0;  // metres, for Limited linear motions
    // Apply a change of the public motion and limit fields.
    void Changed();

    // "connectedBody", "enableCollision", "anchor", "axis", "secondaryAxis",
    // "xMotion" ... "angularZMotion" ("Locked", "Limited", "Free"),
    // "lowAngularXLimit", "highAngularXLimit", "angularYLimit", "angularZLimit",
    // "linearLimit".
    void Deserialize(const nlohmann::json& fields) override;
    std::string_view typeName() const override { return "ConfigurableJoint"; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsImpl;
    void Recapture();
    void CaptureRest();

    PhysicsWorld* world_ = nullptr;
    int proxy_ = -1;
    ObjectId connected_;          // the connected Rigidbody, or none
    std::string connectedPath_;   // from the template, resolved at Awake
    bool connectedResolved_ = false;
    bool enableCollision_ = false;
    Vec3 anchor_{0, 0, 0};
    Vec3 axis_{1, 0, 0};
    Vec3 secondaryAxis_{0, 1, 0};
    // Rest pose: the joint frame in the connected object's space (unscaled),
    // captured once, at the first enable.
    bool restCaptured_ = false;
    Vec3 restPosition_{0, 0, 0};
    Quat restRotation_{1, 0, 0, 0};
};

}  // namespace ink
