/*
 * Stores a joint's set-up, finds its connected body and records the rest pose, while the world
 * builds the constraint from a registered record. Deserialize stores a path, Awake turns it into
 * an object id, and OnEnable captures the rest pose before registering. Setters for the anchor,
 * axes or connected body go through Recapture, which takes a new rest pose; changes to motions and
 * limits just mark the record through Changed.
 */
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/Log.h"

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/resources/Fields.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

// A missing key keeps the current value, so a template can override some motions and leave the
// rest. Any other string or type throws FieldError with the offending value.
JointMotion ReadMotion(const nlohmann::json& j, const char* key, JointMotion current) {
    auto it = j.find(key);
    if (it == j.end()) return current;
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        if (s == "Locked") return JointMotion::Locked;
        if (s == "Limited") return JointMotion::Limited;
        if (s == "Free") return JointMotion::Free;
    }
    throw FieldError(std::string("field \"") + key + "\": expected \"Locked\", \"Limited\" or \"Free\", got " +
                     it->dump());
}

// Begins at the parent, so the body on the joint's own object is not taken as its partner.
Rigidbody* NearestBodyAbove(Transform& t) {
    for (Transform* p = t.parent(); p; p = p->parent())
        if (auto* rb = p->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

}  // namespace

ConfigurableJoint::~ConfigurableJoint() {
    if (world_) world_->impl_->RemoveJoint(proxy_);
}

// Resolved from the id on each call instead of holding a pointer. A body waiting to be destroyed
// already counts as none.
Rigidbody* ConfigurableJoint::connectedBody() const {
    auto* rb = static_cast<Rigidbody*>(Object::Resolve(connected_));
    return rb && !rb->destroyPending() ? rb : nullptr;
}

void ConfigurableJoint::SetConnectedBody(Rigidbody* body) {
    connected_ = body ? body->id() : ObjectId{};
    // Marks the choice as made, so that a later Awake does not replace it with the template's path
    // or the nearest body above.
    connectedResolved_ = true;
    Recapture();
}

void ConfigurableJoint::SetEnableCollision(bool on) {
    if (on == enableCollision_) return;
    enableCollision_ = on;
    Changed();
}
void ConfigurableJoint::SetAnchor(const Vec3& a) {
    anchor_ = a;
    Recapture();
}
void ConfigurableJoint::SetAxis(const Vec3& a) {
    axis_ = a;
    Recapture();
}
void ConfigurableJoint::SetSecondaryAxis(const Vec3& a) {
    secondaryAxis_ = a;
    Recapture();
}

void ConfigurableJoint::Changed() {
    if (world_) world_->impl_->MarkJoint(proxy_);
}

void ConfigurableJoint::Deserialize(const nlohmann::json& j) {
    if (auto it = j.find("connectedBody"); it != j.end()) {
        // An explicit null is settled here and skips the search in Awake; a missing field leaves
        // connectedPath_ empty, which Awake reads as "nearest body above".
        if (it->is_null()) {  // held to the world
            connected_ = {};
            connectedResolved_ = true;
        } else {
            fields::Read(j, "connectedBody", connectedPath_);
            connectedResolved_ = false;
        }
    }
    fields::Read(j, "enableCollision", enableCollision_);
    fields::Read(j, "anchor", anchor_);
    fields::Read(j, "axis", axis_);
    fields::Read(j, "secondaryAxis", secondaryAxis_);
    xMotion = ReadMotion(j, "xMotion", xMotion);
    yMotion = ReadMotion(j, "yMotion", yMotion);
    zMotion = ReadMotion(j, "zMotion", zMotion);
    angularXMotion = ReadMotion(j, "angularXMotion", angularXMotion);
    angularYMotion = ReadMotion(j, "angularYMotion", angularYMotion);
    angularZMotion = ReadMotion(j, "angularZMotion", angularZMotion);
    fields::Read(j, "lowAngularXLimit", lowAngularXLimit);
    fields::Read(j, "highAngularXLimit", highAngularXLimit);
    fields::Read(j, "angularYLimit", angularYLimit);
    fields::Read(j, "angularZLimit", angularZLimit);
    fields::Read(j, "linearLimit", linearLimit);
}

void ConfigurableJoint::Awake() {
    if (connectedResolved_) return;
    connectedResolved_ = true;
    Rigidbody* rb = nullptr;
    if (connectedPath_.empty()) {
        rb = NearestBodyAbove(transform());
    } else {
        // The path is tried below each ancestor in turn, nearest first. An object that matches but
        // has no Rigidbody leaves rb null, so the climb goes on.
        for (Transform* p = transform().parent(); p && !rb; p = p->parent())
            if (Transform* t = p->Find(connectedPath_)) rb = t->gameObject().GetComponent<Rigidbody>();
        if (!rb)
            Log::Error("ConfigurableJoint on \"" + gameObject().name() + "\": no Rigidbody at connectedBody \"" +
                       connectedPath_ + "\"; the joint holds to the world");
    }
    connected_ = rb ? rb->id() : ObjectId{};
}

void ConfigurableJoint::Recapture() {
    // Enabled: the current placement becomes the rest pose now; otherwise at
    // the next enable.
    restCaptured_ = false;
    if (isActiveAndEnabled()) CaptureRest();
    Changed();
}

void ConfigurableJoint::CaptureRest() {
    // The joint frame in world space, then in the connected object's frame.
    const Transform& t = transform();
    const Vec3 anchorWorld = t.TransformPoint(anchor_);
    const Quat frameWorld = t.rotation();
    // The offset is taken with the connected object's rotation and position but not its scale.
    // With that object at (0, 1, 0), turned 90 degrees about y, an anchor at world (1, 1, 0) is
    // stored as (0, 0, 1).
    if (Rigidbody* rb = connectedBody()) {
        const Transform& c = rb->transform();
        const Quat inv = glm::inverse(c.rotation());
        restPosition_ = inv * (anchorWorld - c.position());
        restRotation_ = inv * frameWorld;
    } else {
        restPosition_ = anchorWorld;
        restRotation_ = frameWorld;
    }
    restCaptured_ = true;
}

void ConfigurableJoint::OnEnable() {
    // Disabling does not clear restCaptured_, so a joint switched off and on again measures its
    // limits from the earlier pose, not from wherever the bones lie now.
    if (!restCaptured_) CaptureRest();
    world_ = PhysicsWorld::Current();
    if (world_) proxy_ = world_->impl_->AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
    if (world_) world_->impl_->RemoveJoint(proxy_);
    world_ = nullptr;
    proxy_ = -1;
}

}  // namespace ink
