// The environment every layout is placed in: the houses the soldiers rob (found
// at "building-2/house"), the ground under the whole course, and what the camera
// sees after the door bursts.
#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "tests/src/content/ContentFixture.h"

namespace content {
namespace {

using ink::GameObject;
using ink::Vec3;

class Environment : public ContentTest {};

// Where a robbing soldier walks to, and where the gift effect plays.
Vec3 RobSpot(const ink::Transform& house) { return house.position() + house.forward() * 1.6f; }

// Whether a sphere of `radius` at `p` overlaps the collider (boxes tested in their
// own frame, other shapes by their bounds).
bool Blocks(const ink::Collider& c, const Vec3& p, float radius) {
    if (auto* box = dynamic_cast<const ink::BoxCollider*>(&c)) {
        const ink::Transform& t = c.transform();
        Vec3 local = t.InverseTransformPoint(p) - box->center();
        Vec3 half = box->size() * 0.5f;
        Vec3 scale = glm::abs(t.lossyScale());
        Vec3 margin = radius / glm::max(scale, Vec3(1e-4f));
        return std::fabs(local.x) < half.x + margin.x && std::fabs(local.y) < half.y + margin.y &&
               std::fabs(local.z) < half.z + margin.z;
    }
    ink::Bounds b = c.bounds();
    b.extents += Vec3(radius);
    return b.Contains(p);
}

TEST_F(Environment, HousesFaceTheCourseWithFreeGroundInFront) {
    Problems problems;
    GameObject* env = Spawn("Prefab/Env", problems);
    GameObject* level = Spawn("Prefab/Level1", problems);
    ASSERT_TRUE(env && level) << problems.Report();
    ink::Transform* houses = env->transform().Find("building-2/house");
    ASSERT_NE(houses, nullptr) << "Prefab/Env: no descendant \"building-2/house\"";
    EXPECT_GE(houses->childCount(), 5) << "Prefab/Env: building-2/house needs five houses or more";
    const Vec3 door = level->transform().Find("Door")->position();
    std::vector<ink::Collider*> solids;
    env->GetComponentsInChildren(solids);
    level->GetComponentsInChildren(solids);
    for (ink::Transform* h : houses->children()) {
        const std::string what = "Prefab/Env: house \"" + h->gameObject().name() + "\"";
        Vec3 spot = RobSpot(*h);
        problems.Check(ink::math::Distance(spot, door) < ink::math::Distance(h->position(), door),
                       what + " does not face the course");
        problems.Check(std::fabs(spot.y - 2.2f) < 0.05f, what + ": its door step is off the ground the soldiers walk on");
        problems.Check(h->gameObject().GetComponentInChildren<ink::Collider>() != nullptr,
                       what + " has no collider for soldiers to walk around");
        for (ink::Collider* c : solids) {
            if (c->isTrigger() || c->gameObject().layer() == ink::Layers::NameToLayer("Ground")) continue;
            // A soldier of radius 0.3 standing on the step, tested against the box as placed.
            problems.Check(!Blocks(*c, spot + Vec3(0, 0.5f, 0), 0.3f),
                           what + ": its door step is blocked by \"" + c->gameObject().name() + "\"");
        }
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(Environment, TheGroundCoversEveryLayoutAndTheCameraSeesTheHouses) {
    ink::Screen::SetSize(540, 960);
    Problems problems;
    GameObject* env = Spawn("Prefab/Env", problems);
    ASSERT_NE(env, nullptr) << problems.Report();
    GameObject* ground = nullptr;
    for (ink::Transform* c : env->transform().children())
        if (c->gameObject().layer() == ink::Layers::NameToLayer("Ground")) ground = &c->gameObject();
    ASSERT_NE(ground, nullptr) << "Prefab/Env: nothing on layer Ground for bodies to fall on";
    ink::Bounds floor = ground->GetComponent<ink::Collider>()->bounds();
    problems.Check(std::fabs(floor.max().y - 2.2f) < 0.01f, "Prefab/Env: the ground's top is not the surface figures stand on");
    // Blob shadows lie at the scene light's shadow height: on that surface too.
    if (auto scene = ink::Resources::Load<ink::SceneAsset>("Scenes/Main"))
        for (const auto& d : scene->objects)
            if (const auto* light = Component(d, "Light"))
                problems.Check(std::fabs(light->fields.value("shadowHeight", 0.0f) - 2.2f) < 0.05f,
                               "Scenes/Main: the light's shadowHeight puts blob shadows off the ground (2.2)");
    auto covered = [&](const Vec3& p) {
        return p.x >= floor.min().x && p.x <= floor.max().x && p.z >= floor.min().z && p.z <= floor.max().z;
    };
    for (int n = 1; n <= 3; ++n) {
        const std::string path = "Prefab/Level" + std::to_string(n);
        GameObject* level = Spawn(path, problems);
        if (!level) continue;
        for (ink::Transform* c : level->transform().children())
            problems.Check(covered(c->position()), path + ": \"" + c->gameObject().name() + "\" is off the ground");
    }
    GameObject* level = Spawn("Prefab/Level1", problems);
    ASSERT_NE(level, nullptr);
    ink::Camera* cam = MakeSceneCamera(FindSceneCamera(), level->transform().Find("CameraMovePos")->position());
    for (ink::Transform* h : env->transform().Find("building-2/house")->children()) {
        Vec3 s = cam->WorldToScreenPoint(RobSpot(*h));
        problems.Check(s.z > 0 && s.x >= 0 && s.x <= 540 && s.y >= 0 && s.y <= 960,
                       "Prefab/Env: house \"" + h->gameObject().name() + "\" is robbed off screen from CameraMovePos");
    }
    EXPECT_NO_PROBLEMS(problems);
}

TEST_F(Environment, TheNavigationMeshLeadsFromTheBrokenDoorToEveryHouse) {
    // Robbers start where the door stood (the door itself, a body, is no obstacle
    // for the mesh) and walk to 1.6 in front of a house; the mesh is built from the
    // floor and the course's walls and houses, as the game builds it.
    Problems problems;
    GameObject* env = Spawn("Prefab/Env", problems);
    GameObject* level = Spawn("Prefab/Level1", problems);
    ASSERT_TRUE(env && level) << problems.Report();
    ink::NavMeshBuildSettings settings;
    settings.layerMask = ink::Layers::GetMask({"Ground", "Course"});
    ASSERT_TRUE(ink::NavMesh::Build(settings)) << "no navigation mesh from Prefab/Env and Prefab/Level1";
    const Vec3 door = level->transform().Find("Door")->position();
    for (Vec3 start : {door - Vec3(0, 0, 2.5f), door - Vec3(3, 0, 4)}) {
        for (ink::Transform* h : env->transform().Find("building-2/house")->children()) {
            std::vector<Vec3> path;
            bool partial = false;
            Vec3 spot = RobSpot(*h);
            bool ok = ink::NavMesh::CalculatePath(start, spot, path, &partial);
            problems.Check(ok && !partial && !path.empty() && ink::math::Distance(path.back(), spot) < 0.5f,
                           "Prefab/Env: no walkable way from " + std::to_string(start.z) + " to house \"" +
                               h->gameObject().name() + "\"");
        }
    }
    EXPECT_NO_PROBLEMS(problems);
}

}  // namespace
}  // namespace content
