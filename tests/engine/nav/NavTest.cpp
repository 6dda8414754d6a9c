/*
 * Checks navigation from collider geometry to a walking agent. Boxes are placed in a live engine,
 * NavMesh::Build turns them into a mesh, and paths are then asked for directly or followed by an
 * agent as frames run. The mesh is reached through static calls, so the order matters: colliders
 * first, then Build, then destinations or path queries.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

using namespace ink;

namespace {

GameObject* Box(const char* name, Vec3 center, Vec3 size) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(center);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

// A 20 x 20 floor whose top is y = 0 and a wall across it at z = 0 from x = -6 to 6.
class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("wall", {0, 1, 0}, {12, 2, 0.6f});
    }
    // The mesh is not held by the engine member, so it is dropped here to keep one test's floor
    // out of the next.
    void TearDown() override { NavMesh::Clear(); }
    Engine engine;
};

TEST_F(NavTest, AnAgentWalksAroundAWallToAPointBehindIt) {
    ASSERT_TRUE(NavMesh::Build());
    GameObject* walker = GameObject::Create("walker");
    walker->transform().SetPosition({0, 0, -5});
    auto* agent = walker->AddComponent<NavMeshAgent>();
    agent->speed = 4;
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    EXPECT_GT(agent->remainingDistance(), 10.0f) << "the way round the wall is longer than the straight 10";
    bool crossedWall = false;
    // The cap is 600 frames, or 10 s: at speed 4 that allows 40 units, while the way round a wall
    // end at x = 6 is about 16.
    for (int f = 0; f < 60 * 10 && agent->hasPath(); ++f) {
        engine.RunFrame(1.0f / 60);
        Vec3 p = walker->transform().position();
        // Half the wall's 0.6 thickness and 12 length. A frame's step is about 0.07, too short to
        // jump this band unseen.
        if (std::abs(p.z) < 0.3f && std::abs(p.x) < 6.0f) crossedWall = true;
    }
    Vec3 end = walker->transform().position();
    EXPECT_FALSE(crossedWall);
    EXPECT_NEAR(end.x, 0, 0.2);
    EXPECT_NEAR(end.z, 5, 0.2);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_GT(walker->transform().forward().z, 0.5f) << "it ends facing the way it walked";
}

TEST_F(NavTest, ADisabledOrStoppedAgentStaysWhereItIs) {
    ASSERT_TRUE(NavMesh::Build());
    GameObject* walker = GameObject::Create("walker");
    walker->transform().SetPosition({-8, 0, -8});
    auto* agent = walker->AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->SetDestination({-8, 0, -2}));
    agent->SetEnabled(false);
    for (int f = 0; f < 30; ++f) engine.RunFrame(1.0f / 60);
    EXPECT_EQ(walker->transform().position(), Vec3(-8, 0, -8));
    agent->SetEnabled(true);
    agent->isStopped = true;
    for (int f = 0; f < 30; ++f) engine.RunFrame(1.0f / 60);
    EXPECT_EQ(walker->transform().position(), Vec3(-8, 0, -8));
    agent->isStopped = false;
    // No new destination is given: the one set before the pauses must still hold.
    engine.RunFrame(1.0f / 60);
    EXPECT_GT(walker->transform().position().z, -8.0f);
}

TEST_F(NavTest, TriggersAndBodiesAreNotObstacles) {
    // As wide as the floor, so a path cannot go round it.
    GameObject* gate = Box("gate", {0, 1, -5}, {20, 2, 0.5f});
    gate->GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject* crate = Box("crate", {0, 1, 5}, {20, 2, 0.5f});
    crate->AddComponent<Rigidbody>();
    ASSERT_TRUE(NavMesh::Build());
    std::vector<Vec3> path;
    // Straight through the trigger band: two corners only.
    ASSERT_TRUE(NavMesh::FindPath({-9, 0, -8}, {-9, 0, -2}, path));
    EXPECT_EQ(path.size(), 2u);
    // The vector still holds the first path, so a size of 2 also shows that FindPath replaces its
    // contents.
    ASSERT_TRUE(NavMesh::FindPath({-9, 0, 2}, {-9, 0, 8}, path));
    EXPECT_EQ(path.size(), 2u);
}

// Plain TEST, so the fixture's floor and wall do not exist here.
TEST(NavMeshBuild, NoGeometryFailsWithAnErrorAndLeavesNoMesh) {
    Engine engine;
    EXPECT_FALSE(NavMesh::Build());
    EXPECT_FALSE(NavMesh::IsBuilt());
    std::vector<Vec3> path;
    EXPECT_FALSE(NavMesh::FindPath({0, 0, 0}, {1, 0, 1}, path));
}

}  // namespace
