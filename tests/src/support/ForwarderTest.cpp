/*
 * Drives real physics frames to check two things. The trigger and collider proxies must hand
 * engine events to the member functions added to them, and ToolMgr must turn a screen point into a
 * hit on one named layer. The first test writes events into a shared log, so their order is
 * checked along with their number. Both tests reset the static physics settings before they build
 * their engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Layers.h"
#include "src/support/ColliderProxy.h"
#include "src/support/ToolMgr.h"
#include "src/support/TriggerProxy.h"
#include "src/support/Util.h"

namespace {
// Receiver for the proxies. It writes through a pointer, so the vector has to outlive it.
struct View {
    std::vector<std::string>* log;
    void OnEnter(ink::Collider& c) { log->push_back("enter " + c.gameObject().name()); }
    void OnExit(ink::Collider& c) { log->push_back("exit " + c.gameObject().name()); }
    void OnHit(const ink::Collision& c) { log->push_back("hit " + c.gameObject()->name()); }
};

// A frame is 0.02 s, so a body at speed 5 moves 0.1 per frame.
void Steps(ink::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02f);
}
}  // namespace

TEST(Forwarders, TriggerAndCollisionEventsReachTheAttachedCallbacksUntilDetached) {
    ink::Physics::ResetSettings();
    ink::Engine engine;
    std::vector<std::string> log;
    View view{&log};

    ink::GameObject* gate = ink::GameObject::Create("gate");
    // As a trigger the gate reports the ball but lets it through to the wall.
    gate->AddComponent<ink::BoxCollider>()->SetTrigger(true);
    TriggerProxy* trigger = Util::AddMissingComponent<TriggerProxy>(gate);
    trigger->triggerEnter.Add<&View::OnEnter>(&view);
    trigger->triggerExit.Add<&View::OnExit>(&view);

    ink::GameObject* wall = ink::GameObject::Create("wall");
    wall->transform().SetPosition(ink::Vec3(3, 0, 0));
    wall->AddComponent<ink::BoxCollider>();
    ColliderProxy* contact = Util::AddMissingComponent<ColliderProxy>(wall);
    contact->colliderEnter.Add<&View::OnHit>(&view);

    ink::GameObject* ball = ink::GameObject::Create("ball");
    ball->transform().SetPosition(ink::Vec3(-1.5f, 0, 0));
    auto* body = ball->AddComponent<ink::Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity(ink::Vec3(5, 0, 0));
    ball->AddComponent<ink::SphereCollider>()->SetRadius(0.25f);

    // 40 frames cover up to 4 units, enough to go from x = -1.5 through the gate at 0 and touch
    // the wall at 3.
    Steps(engine, 40);
    EXPECT_EQ(log, (std::vector<std::string>{"enter ball", "exit ball", "hit ball"}));

    // Just the enter callback goes; the exit callback stays attached and still reports the second
    // pass.
    trigger->triggerEnter.Remove<&View::OnEnter>(&view);
    log.clear();
    ball->transform().SetPosition(ink::Vec3(-1.5f, 0, 0));
    body->SetVelocity(ink::Vec3(5, 0, 0));
    // 30 frames are 3 units, which ends near x = 1.5.
    Steps(engine, 30);  // through the gate again, short of the wall
    EXPECT_EQ(log, (std::vector<std::string>{"exit ball"}));
}

TEST(ToolMgr, RayToPointHitsOnlyTheNamedLayer) {
    ink::Physics::ResetSettings();
    ink::Engine engine;
    ink::Layers::Define(8, "DrawRange");
    ink::GameObject* cam = ink::GameObject::Create("camera");
    cam->transform().SetPosition(ink::Vec3(0, 10, 0));
    // Looking straight down, the view is parallel to the y axis, so z is given as the up
    // direction.
    cam->transform().SetRotation(ink::math::LookRotation(ink::Vec3(0, -1, 0), ink::Vec3(0, 0, 1)));
    cam->AddComponent<ink::Camera>();

    ink::GameObject* floor = ink::GameObject::Create("floor");
    floor->SetLayer(8);
    floor->AddComponent<ink::BoxCollider>()->SetSize(ink::Vec3(20, 1, 20));
    engine.RunFrame(0.02f);

    const ink::Vec3 centre(ink::Screen::width() / 2.0f, ink::Screen::height() / 2.0f, 0);
    auto hit = ToolMgr::RayToPoint(centre, 100, "DrawRange");
    ASSERT_TRUE(hit.has_value());
    // The floor is 1 high and centred on 0, so its top is at 0.5, about 9.5 below the camera. That
    // is why a reach of 5 misses.
    EXPECT_NEAR(hit->y, 0.5f, 1e-3f);
    EXPECT_NEAR(hit->x, 0, 1e-3f);
    EXPECT_FALSE(ToolMgr::RayToPoint(centre, 5, "DrawRange").has_value());  // out of reach
    // The ray crosses the floor here too, but the floor is on layer 8. A name with no layer gives
    // no hit either.
    EXPECT_FALSE(ToolMgr::RayToPoint(centre, 100, "Default").has_value());
    EXPECT_FALSE(ToolMgr::RayToPoint(centre, 100, "NoSuchLayer").has_value());
}
