// Body state behind the Rigidbody API: velocities, forces and moves, whether or
// not the body is in the Bullet world yet.
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {

// The ragdoll simulation answers first, since its bones are not in the Bullet world. A body that
// is neither there nor simulated by Bullet reports the velocity stored on its component.
Vec3 PhysicsImpl::BodyVelocity(int i, bool angular) const {
    const BodyRec& r = bodies[static_cast<size_t>(i)];
    if (r.doll >= 0) return dolls.Velocity(r.doll, angular);
    if (r.inWorld && r.dynamic)
        return FromBt(angular ? r.body->getAngularVelocity() : r.body->getLinearVelocity());
    return angular ? r.rb->angularVelocity_ : r.rb->velocity_;
}

void PhysicsImpl::SetBodyVelocity(int i, const Vec3& v, bool angular) {
    BodyRec& r = bodies[static_cast<size_t>(i)];
    (angular ? r.rb->angularVelocity_ : r.rb->velocity_) = v;
    // The component keeps the value in every case, so a body built later starts with it.
    if (r.doll >= 0) dolls.SetVelocity(r.doll, v, angular);
    if (!r.inWorld || !r.dynamic) return;
    btRigidBody& b = *r.body;
    if (angular)
        b.setAngularVelocity(ToBt(v) * b.getAngularFactor());
    else
        b.setLinearVelocity(ToBt(v) * b.getLinearFactor());
    // Setting zero does not wake a sleeping body.
    if (v != Vec3(0)) b.activate();
}

void PhysicsImpl::AddBodyForce(int i, const Vec3& f, ForceMode mode, bool torque) {
    BodyRec& r = bodies[static_cast<size_t>(i)];
    Rigidbody& rb = *r.rb;
    if (rb.isKinematic()) return;  // kinematic bodies are moved, never pushed
    const btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
        case ForceMode::Acceleration: {
            // An acceleration of 3 on a mass of 2 is gathered as a force of 6.
            const btVector3 force = mode == ForceMode::Acceleration && !torque ? v * rb.mass() : v;
            (torque ? r.pendingTorque : r.pendingForce) += force;
            // The flag keeps a body listed once, however many forces and moves it gathers.
            if (!r.pending) {
                r.pending = true;
                pendingBodies.push_back(i);
            }
            break;
        }
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            // An impulse of 10 on a mass of 5 changes the velocity by 2.
            const btVector3 dv = mode == ForceMode::Impulse && !torque ? v / rb.mass() : v;
            if (r.doll >= 0) {
                dolls.AddVelocity(r.doll, FromBt(dv), torque, mode == ForceMode::Impulse);
            } else if (r.inWorld && r.dynamic) {
                btRigidBody& b = *r.body;
                if (torque) {
                    // Bullet applies the inverse inertia and the angular factor to a torque
                    // impulse itself, so the raw value is passed.
                    if (mode == ForceMode::Impulse) b.applyTorqueImpulse(v);
                    else b.setAngularVelocity(b.getAngularVelocity() + dv * b.getAngularFactor());
                } else {
                    b.setLinearVelocity(b.getLinearVelocity() + dv * b.getLinearFactor());
                }
                b.activate();
            } else {
                (torque ? rb.angularVelocity_ : rb.velocity_) += FromBt(dv);
            }
            break;
        }
    }
}

void PhysicsImpl::MoveBody(int i, const Vec3* position, const Quat* rotation) {
    BodyRec& r = bodies[static_cast<size_t>(i)];
    Transform& t = r.rb->transform();
    if (r.doll >= 0 && !r.dirty) {
        dolls.Place(r.doll, position, rotation);
        return;
    }
    if (!r.tracked || r.dirty || !r.body) {
        // Not simulated (yet): the move is just a placement.
        if (position) t.SetPosition(*position);
        if (rotation) t.SetRotation(*rotation);
        return;
    }
    // A target already waiting is built upon, so a position and a rotation set by separate calls
    // both count. Otherwise the body's pose, which sits at the centre of mass, is taken back to
    // the object's origin.
    btTransform target = r.hasMoveTarget ? r.moveTarget : r.body->getWorldTransform() * r.com.inverse();
    if (position) target.setOrigin(ToBt(*position));
    if (rotation) target.setRotation(ToBt(*rotation));
    r.moveTarget = target;
    r.hasMoveTarget = true;
    if (!r.pending) {
        r.pending = true;
        pendingBodies.push_back(i);
    }
}

bool PhysicsImpl::BodySleeping(int i) const {
    const BodyRec& r = bodies[static_cast<size_t>(i)];
    if (r.doll >= 0) return dolls.Sleeping(r.doll);
    // Kinematic bodies and bodies outside the world count as awake.
    return r.inWorld && r.dynamic && !r.body->isActive();
}

void PhysicsImpl::WakeBody(int i) {
    BodyRec& r = bodies[static_cast<size_t>(i)];
    if (r.doll >= 0) dolls.Wake(r.doll);
    // The forced form also reaches kinematic bodies, which a plain activate skips.
    if (r.inWorld) r.body->activate(true);
}

Vec3 PhysicsImpl::BodyCenter(int i) const {
    const BodyRec& r = bodies[static_cast<size_t>(i)];
    if (r.doll >= 0) return dolls.Center(r.doll);
    // A body awaiting its rebuild may get another centre, so until then the object's position
    // stands in.
    if (r.tracked && r.body && !r.dirty) return FromBt(r.body->getCenterOfMassPosition());
    return r.rb->transform().position();
}

}  // namespace ink
