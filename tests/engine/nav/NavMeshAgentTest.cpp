// Navigation: the mesh from the scene's static geometry and agents walking it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace ink;

class Navigation : public ::testing::Test {
protected:
    GameObject* Block(const std::string& name, const Vec3& centre, const Vec3& size) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(centre);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    // A 20 x 20 floor whose top is y = 0, and a wall across the middle from
    // x = -6 to 6 between the agent's start and its goal.
    void Level() {
        Block("floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        wall = Block("wall", Vec3(0, 1, 0), Vec3(12, 2, 1));
    }
    GameObject* Walker(const Vec3& at) {
        GameObject* go = GameObject::Create("walker");
        go->transform().SetPosition(at);
        agent = go->AddComponent<NavMeshAgent>();
        agent->SetSpeed(5);
        return go;
    }
    // Runs frames until the agent stops or `seconds` pass; returns whether the
    // walker ever stood inside the wall's footprint.
    bool Walk(GameObject* go, float seconds) {
        bool throughWall = false;
        for (int f = 0; f < static_cast<int>(seconds * 60) && agent->hasPath(); ++f) {
            engine.RunFrame(1.0f / 60);
            const Vec3 p = go->transform().position();
            if (std::abs(p.x) < 6 && std::abs(p.z) < 0.5f) throughWall = true;
        }
        return throughWall;
    }
    Engine engine;
    GameObject* wall = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(Navigation, AnAgentWalksAroundAnObstacleToAPointBehindIt) {
    Level();
    ASSERT_TRUE(NavMesh::Build());
    GameObject* go = Walker(Vec3(0, 0, -5));
    ASSERT_TRUE(agent->SetDestination(Vec3(0, 0, 5)));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance(), 12.0f) << "the way round the wall is longer than 10";
    EXPECT_FALSE(Walk(go, 10)) << "it never crosses the wall";
    EXPECT_FALSE(agent->hasPath());
    const Vec3 p = go->transform().position();
    EXPECT_NEAR(p.x, 0, 0.05f);
    EXPECT_NEAR(p.z, 5, 0.05f);
    EXPECT_NEAR(p.y, 0, 0.15f) << "on the floor";
}

TEST_F(Navigation, BodiesAndTriggersAreNotObstacles) {
    Level();
    wall->AddComponent<Rigidbody>()->SetKinematic(true);  // a door: it has a body
    Block("gate", Vec3(0, 0.5f, -2), Vec3(4, 1, 0.2f))->GetComponent<BoxCollider>()->SetTrigger(true);
    ASSERT_TRUE(NavMesh::Build());
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(Vec3(0, 0, -5), Vec3(0, 0, 5), corners));
    EXPECT_EQ(corners.size(), 2u) << "a straight line";
}

TEST_F(Navigation, AnUnreachableGoalGivesAPartialPathToTheNearestPoint) {
    Level();
    // A closed pen around the goal.
    Block("n", Vec3(5, 1, 7), Vec3(4, 2, 0.5f));
    Block("s", Vec3(5, 1, 3), Vec3(4, 2, 0.5f));
    Block("e", Vec3(7, 1, 5), Vec3(0.5f, 2, 4));
    Block("w", Vec3(3, 1, 5), Vec3(0.5f, 2, 4));
    ASSERT_TRUE(NavMesh::Build());
    GameObject* go = Walker(Vec3(-5, 0, -5));
    ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 5)));
    EXPECT_TRUE(agent->pathPartial());
    Walk(go, 10);
    const Vec3 p = go->transform().position();
    EXPECT_GT(glm::length(Vec3(p.x - 5, 0, p.z - 5)), 1.5f) << "it stays outside the pen";
    EXPECT_LT(glm::length(Vec3(p.x - 5, 0, p.z - 5)), 3.5f) << "as near as it can get";
}

TEST_F(Navigation, ADisabledAgentDoesNothing) {
    Level();
    ASSERT_TRUE(NavMesh::Build());
    GameObject* go = Walker(Vec3(0, 0, -5));
    ASSERT_TRUE(agent->SetDestination(Vec3(0, 0, 5)));
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->hasPath()) << "disabling drops the path";
    for (int f = 0; f < 60; ++f) engine.RunFrame(1.0f / 60);
    EXPECT_EQ(go->transform().position(), Vec3(0, 0, -5));
    LogCapture logs;
    EXPECT_FALSE(agent->SetDestination(Vec3(0, 0, 5)));
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST_F(Navigation, ASoldierWithABodyRobsAHouseBehindTheWall) {
    // As a robbing soldier: an upright body frozen in height, walking at 5 m/s
    // to a point 1.6 in front of a house; the mesh is built on first need.
    Level();
    GameObject* house = Block("house", Vec3(0, 1.5f, 8), Vec3(4, 3, 2));
    house->transform().SetRotation(math::Euler(0, 180, 0));  // facing -z
    GameObject* go = Walker(Vec3(2, 0.5f, -6));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    auto* body = go->AddComponent<CapsuleCollider>();
    body->SetRadius(0.3f);
    body->SetHeight(1.0f);
    agent->SetBaseOffset(0.5f);
    const Vec3 door = house->transform().position() + house->transform().forward() * 1.6f;
    ASSERT_FALSE(NavMesh::HasMesh());
    ASSERT_TRUE(agent->SetDestination(door));
    EXPECT_TRUE(NavMesh::HasMesh());
    EXPECT_FALSE(Walk(go, 10));
    const Vec3 p = go->transform().position();
    EXPECT_LT(glm::length(Vec3(p.x - door.x, 0, p.z - door.z)), 0.5f) << "within the rob distance";
}

TEST_F(Navigation, ABuildFromGeometryBuiltBeforeReusesThatMesh) {
    // As level loads do: the same layout again, another one, then the first.
    Level();
    auto path = [](std::vector<Vec3>& corners) {
        return NavMesh::CalculatePath(Vec3(0, 0, -5), Vec3(0, 0, 5), corners);
    };
    LogCapture logs;
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::lastBuildReused());
    std::vector<Vec3> first, again;
    ASSERT_TRUE(path(first));
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_TRUE(NavMesh::lastBuildReused());
    ASSERT_TRUE(path(again));
    EXPECT_EQ(again, first);

    wall->transform().SetPosition(Vec3(6, 1, 0));  // another layout: the wall moved aside
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::lastBuildReused()) << "different geometry is built anew";
    std::vector<Vec3> moved;
    ASSERT_TRUE(path(moved));
    EXPECT_NE(moved, first);

    NavMeshBuildSettings coarse;
    coarse.cellSize = 0.5f;
    ASSERT_TRUE(NavMesh::Build(coarse));
    EXPECT_FALSE(NavMesh::lastBuildReused()) << "different settings are built anew";

    wall->transform().SetPosition(Vec3(0, 1, 0));
    NavMesh::Clear();
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_TRUE(NavMesh::lastBuildReused()) << "the first layout's mesh is still kept";
    ASSERT_TRUE(path(again));
    EXPECT_EQ(again, first);

    // No timing in the log: two runs of the same game log the same lines.
    std::vector<std::string> texts;
    for (const auto& l : logs.lines()) texts.push_back(l.text);
    ASSERT_EQ(texts.size(), 5u);
    for (const std::string& t : texts) EXPECT_EQ(t.find(" ms"), std::string::npos) << t;
    EXPECT_EQ(texts[0].rfind("Navigation mesh built: ", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1].rfind("Navigation mesh reused: ", 0), 0u) << texts[1];
}

TEST_F(Navigation, BuildingWithoutGeometryFailsWithAMessage) {
    LogCapture logs;
    EXPECT_FALSE(NavMesh::Build());
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    Vec3 out;
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0), 1, out));
}

}  // namespace
