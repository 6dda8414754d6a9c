// Delivering the step's events to components. Everything is looked up again by
// handle at its turn: an earlier handler may have destroyed, deactivated or
// disabled anything.
#include <bit>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsImpl.h"
#include "engine/scene/GameObject.h"

namespace ink {
namespace {

Collider* LiveCollider(ObjectId id) {
    auto* c = static_cast<Collider*>(Object::Resolve(id));
    return c && !c->destroyPending() ? c : nullptr;
}

bool Receives(const Component& c) { return !c.destroyPending() && c.enabled() && c.gameObject().activeInHierarchy(); }

// Calls `hook` on every enabled component of `object` that overrides `kind`,
// in component order. The object is looked up
// again after each call: a handler may destroy it. While the object's component
// list stays as it was, only the listeners its bits name are visited; once a
// handler has changed the list, the walk goes on over the whole new list from
// the next index.
template <class Hook>
int DeliverTo(GameObject& object, PhysicsHook kind, Hook&& hook) {
    int calls = 0;
    GameObject* o = &object;
    Ref<GameObject> ref(o);
    size_t k = 0;
    if (o->listenerBitsCover()) {
        const uint32_t version = o->componentsVersion();
        uint64_t bits = o->listeners(kind);
        bool changed = false;
        while (bits) {
            k = static_cast<size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            Component* c = o->components()[k].get();
            if (!Receives(*c)) continue;
            hook(*c);
            ++calls;
            if (!(o = ref.get())) return calls;
            if (o->componentsVersion() != version) {
                changed = true;
                ++k;
                break;
            }
        }
        if (!changed) return calls;
    }
    for (; k < o->components().size(); ++k) {
        Component* c = o->components()[k].get();
        if (!c->handles(kind) || !Receives(*c)) continue;
        hook(*c);
        ++calls;
        if (!(o = ref.get())) break;
    }
    return calls;
}

// The objects that hear about `self`'s contacts: its own and, when it sits below
// its body's object, the body's.
template <class Hook>
int DeliverToSide(Collider& self, ObjectId bodyId, bool bodyElsewhere, PhysicsHook kind, Hook&& hook) {
    if (!bodyElsewhere) return DeliverTo(self.gameObject(), kind, hook);
    auto* body = static_cast<Rigidbody*>(Object::Resolve(bodyId));
    GameObject* bodyObject = body && &body->gameObject() != &self.gameObject() ? &body->gameObject() : nullptr;
    if (!bodyObject) return DeliverTo(self.gameObject(), kind, hook);
    Ref<Collider> selfRef(&self);
    Ref<GameObject> bodyRef(bodyObject);
    int calls = DeliverTo(self.gameObject(), kind, hook);
    if (GameObject* b = bodyRef.get(); b && selfRef.get()) calls += DeliverTo(*b, kind, hook);
    return calls;
}

bool CanReceive(const Collider* c) { return c && c->enabled() && c->gameObject().activeInHierarchy(); }

}  // namespace

// A collider's look-up is done again only after something that could change
// its outcome (Object::liveChanges()): a collider takes part in several events
// a step, and the look-up's reads (its handle, the collider, its object, the
// listener) are scattered in memory.
namespace {

void Fill(ReceiverMemo& m, ObjectId id, uint64_t changes) {
    m.changes = changes;
    m.id = id;
    Collider* c = LiveCollider(id);
    m.collider = CanReceive(c) ? c : nullptr;
    m.stayListener = nullptr;
    m.stays = ReceiverMemo::Walk;
    if (!m.collider) return;
    GameObject& o = c->gameObject();
    if (!o.listenerBitsCover()) return;
    const uint64_t bits = o.listeners(kHookTriggerStay);
    if (bits & (bits - 1)) return;  // several: DeliverTo walks them
    m.stays = ReceiverMemo::NoStays;
    if (!bits) return;
    Component* listener = o.components()[static_cast<size_t>(std::countr_zero(bits))].get();
    if (!Receives(*listener)) return;
    m.stays = ReceiverMemo::OneListener;
    m.stayListener = listener;
}

}  // namespace

const ReceiverMemo& PhysicsImpl::Receiver(uint32_t index, ObjectId id) {
    ReceiverMemo& m = receivers[index];
    const uint64_t changes = Object::liveChanges();
    if (m.changes != changes || m.id != id) Fill(m, id, changes);
    return m;
}

// The same look-ups as Receiver's, for every collider the events name, done
// before the first handler runs: a batch's loads of each link of the chain
// (handle, collider, object, component list, listener) are issued together,
// so they overlap instead of waiting for each other.
void PhysicsImpl::LookUpReceivers() {
    const uint64_t changes = Object::liveChanges();
    receiverBatch.clear();
    for (const PendingEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            const uint32_t index = side == 0 ? e.indexA : e.indexB;
            const ObjectId id = side == 0 ? e.colliderA : e.colliderB;
            ReceiverMemo& m = receivers[index];
            if (m.changes == changes && m.id == id) continue;
            // Listed once: marked as looked up, filled below.
            m.changes = changes;
            m.id = id;
            receiverBatch.push_back(index);
        }
    }
    constexpr size_t kBatch = 32;
    const detail::HandleTable& handles = detail::g_handles;
    for (size_t begin = 0; begin < receiverBatch.size(); begin += kBatch) {
        const size_t end = std::min(begin + kBatch, receiverBatch.size());
        auto memo = [&](size_t k) -> ReceiverMemo& { return receivers[receiverBatch[k]]; };
        for (size_t k = begin; k < end; ++k)
            if (memo(k).id.slot < handles.count) Prefetch(&handles.slots[memo(k).id.slot]);
        for (size_t k = begin; k < end; ++k)
            if (Object* o = Object::Resolve(memo(k).id)) Prefetch(o);
        for (size_t k = begin; k < end; ++k)
            if (Collider* c = LiveCollider(memo(k).id)) c->gameObject().PrefetchListeners();
        // Where the component list holds the first stay listener, if any.
        auto listenerSlot = [&](size_t k) -> const std::unique_ptr<Component>* {
            Collider* c = LiveCollider(memo(k).id);
            if (!c) return nullptr;
            GameObject& o = c->gameObject();
            const uint64_t bits = o.listenerBitsCover() ? o.listeners(kHookTriggerStay) : 0;
            return bits ? &o.components()[static_cast<size_t>(std::countr_zero(bits))] : nullptr;
        };
        for (size_t k = begin; k < end; ++k)
            if (const auto* slot = listenerSlot(k)) Prefetch(slot);
        for (size_t k = begin; k < end; ++k)
            if (const auto* slot = listenerSlot(k)) Prefetch(slot->get());
        for (size_t k = begin; k < end; ++k) Fill(memo(k), memo(k).id, changes);
    }
}

void PhysicsImpl::Deliver() {
    int calls = 0;
    if (receivers.size() < colliders.size()) receivers.resize(colliders.size());
    LookUpReceivers();
    for (size_t i = 0; i < events.size(); ++i) {
        const PendingEvent e = events[i];
        Collider* a = Receiver(e.indexA, e.colliderA).collider;
        Collider* b = Receiver(e.indexB, e.colliderB).collider;
        // Both colliders must still be in play: a coin collected by the first
        // soldier (deactivated) is not collected again by a second one.
        if (!a || !b) continue;
        const int callsBefore = calls;
        for (int side = 0; side < 2; ++side) {
            if (side == 1 && calls != callsBefore) {
                // A handler ran for side a: look both up again.
                a = Receiver(e.indexA, e.colliderA).collider;
                b = Receiver(e.indexB, e.colliderB).collider;
                if (!a || !b) break;
            }
            Collider* self = side == 0 ? a : b;
            Collider* other = side == 0 ? b : a;
            const ObjectId selfBody = side == 0 ? e.bodyA : e.bodyB;
            const bool elsewhere = side == 0 ? e.bodyElsewhereA : e.bodyElsewhereB;
            const ObjectId otherBody = side == 0 ? e.bodyB : e.bodyA;
            if (e.kind == PendingEvent::TriggerStay && !elsewhere) {
                // Nothing has changed since both were looked up (no handler
                // ran, or they were looked up again after it): a stay with one
                // listener or none needs no walk.
                const ReceiverMemo& m = receivers[side == 0 ? e.indexA : e.indexB];
                if (m.stays == ReceiverMemo::NoStays) continue;
                if (m.stays == ReceiverMemo::OneListener) {
                    m.stayListener->OnTriggerStay(*other);
                    ++calls;
                    continue;
                }
            }
            Ref<Collider> otherRef(other);
            Ref<Collider> selfRef(self);
            switch (e.kind) {
                case PendingEvent::TriggerEnter:
                    calls += DeliverToSide(*self, selfBody, elsewhere, kHookTriggerEnter, [&](Component& c) {
                        if (Collider* o = otherRef.get()) c.OnTriggerEnter(*o);
                    });
                    break;
                case PendingEvent::TriggerStay:
                    calls += DeliverToSide(*self, selfBody, elsewhere, kHookTriggerStay, [&](Component& c) {
                        if (Collider* o = otherRef.get()) c.OnTriggerStay(*o);
                    });
                    break;
                case PendingEvent::TriggerExit:
                    calls += DeliverToSide(*self, selfBody, elsewhere, kHookTriggerExit, [&](Component& c) {
                        if (Collider* o = otherRef.get()) c.OnTriggerExit(*o);
                    });
                    break;
                case PendingEvent::CollisionEnter: {
                    const ContactRecord& rec = contacts[static_cast<size_t>(e.contact)];
                    Collision col;
                    col.collider = other;
                    col.rigidbody = static_cast<Rigidbody*>(Object::Resolve(otherBody));
                    const Vec3 vSelf = side == 0 ? rec.velocityA : rec.velocityB;
                    const Vec3 vOther = side == 0 ? rec.velocityB : rec.velocityA;
                    col.relativeVelocity = vOther - vSelf;
                    col.contactCount = rec.count;
                    for (int k = 0; k < rec.count; ++k) {
                        ContactPoint p = rec.points[static_cast<size_t>(k)];
                        if (side == 1) p.normal = -p.normal;
                        p.thisCollider = self;
                        p.otherCollider = other;
                        col.contacts[static_cast<size_t>(k)] = p;
                    }
                    calls += DeliverToSide(*self, selfBody, elsewhere, kHookCollisionEnter, [&](Component& c) {
                        // Refresh the pointers: an earlier handler may have freed them.
                        col.collider = otherRef.get();
                        col.rigidbody = static_cast<Rigidbody*>(Object::Resolve(otherBody));
                        for (int k = 0; k < col.contactCount; ++k) {
                            col.contacts[static_cast<size_t>(k)].thisCollider = selfRef.get();
                            col.contacts[static_cast<size_t>(k)].otherCollider = col.collider;
                        }
                        if (col.collider) c.OnCollisionEnter(col);
                    });
                    break;
                }
            }
        }
    }
    stats.eventsDelivered = calls;
}

}  // namespace ink
