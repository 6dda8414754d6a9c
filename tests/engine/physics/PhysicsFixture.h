#pragma once
// A tiny world for physics tests: an engine, helpers that build bodies and
// colliders, and a recorder component that logs every physics event with the
// step it came in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace inktest {

using namespace ink;

struct EventLog {
    struct Entry {
        int step;
        std::string receiver;
        std::string what;  // "enter", "stay", "exit", "collision"
        std::string other;
    };
    std::vector<Entry> entries;
    int step = 0;
    std::vector<Entry> For(const std::string& receiver) const {
        std::vector<Entry> out;
        for (const auto& e : entries)
            if (e.receiver == receiver) out.push_back(e);
        return out;
    }
    // "enter@11 stay@12 ..." for one receiver, compact for assertions.
    std::string Summary(const std::string& receiver) const {
        std::string s;
        for (const auto& e : entries) {
            if (e.receiver != receiver) continue;
            if (!s.empty()) s += ' ';
            s += e.what + ":" + e.other + "@" + std::to_string(e.step);
        }
        return s;
    }
    int Count(const std::string& receiver, const std::string& what) const {
        int n = 0;
        for (const auto& e : entries) n += e.receiver == receiver && e.what == what;
        return n;
    }
};

// Logs the physics events of its object.
struct Recorder : Component {
    EventLog* log = nullptr;
    Collision last;
    explicit Recorder(EventLog* l) : log(l) {}
    void Add(const char* what, Collider& other) {
        log->entries.push_back({log->step, gameObject().name(), what, other.gameObject().name()});
    }
    void OnTriggerEnter(Collider& other) override { Add("enter", other); }
    void OnTriggerStay(Collider& other) override { Add("stay", other); }
    void OnTriggerExit(Collider& other) override { Add("exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        last = c;
        Add("collision", *c.collider);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Tests name layers and change the settings: each starts from the built-in ones.
    void SetUp() override {
        Physics::ResetSettings();
        Layers::ResetToBuiltIn();
    }
    void TearDown() override {
        Physics::ResetSettings();
        Layers::ResetToBuiltIn();
    }

    // One frame of exactly one physics step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++log.step;
            engine.RunFrame(0.02f);
        }
    }
    PhysicsWorld& physics() { return engine.System<PhysicsWorld>(); }

    GameObject* Object(const std::string& name, const Vec3& pos) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        return go;
    }
    Recorder* Record(GameObject* go) { return go->AddComponent<Recorder>(&log); }
    Rigidbody* Body(GameObject* go, bool gravity = false, int constraints = RigidbodyConstraints::None) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetUseGravity(gravity);
        rb->SetConstraints(constraints);
        return rb;
    }
    SphereCollider* Sphere(GameObject* go, float r, bool trigger = false) {
        auto* c = go->AddComponent<SphereCollider>();
        c->SetRadius(r);
        c->SetTrigger(trigger);
        return c;
    }
    BoxCollider* Box(GameObject* go, const Vec3& size, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    CapsuleCollider* Capsule(GameObject* go, float r, float h, bool trigger = false) {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->SetRadius(r);
        c->SetHeight(h);
        c->SetTrigger(trigger);
        return c;
    }
    // A soldier-like mover: upright capsule body (r 0.3, h 1) frozen in height
    // and tilt, with a reach trigger sphere of radius `reach`.
    GameObject* Soldier(const std::string& name, const Vec3& pos, float reach = 1.0f) {
        GameObject* go = Object(name, pos);
        Body(go, false, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        Sphere(go, reach, true);
        Capsule(go, 0.3f, 1.0f);
        return go;
    }

    Engine engine;
    EventLog log;
};

}  // namespace inktest
