// Upright crowds: soldiers placed on top of each other part, a crowd that game
// code keeps walking into one enemy stays visibly apart around it, frozen axes
// hold against the crowd's pushes, and walls hold against the crowd.
#include <random>

#include "PhysicsFixture.h"

namespace inktest {
namespace {

class Crowds : public PhysicsTest {
protected:
    // Smallest distance between the ground-plane centres of any two objects.
    static float Closest(const std::vector<GameObject*>& all) {
        float best = 1e9f;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                Vec3 d = all[i]->transform().position() - all[j]->transform().position();
                d.y = 0;
                best = std::min(best, glm::length(d));
            }
        return best;
    }
};

TEST_F(Crowds, SoldiersTeleportedOntoOneSpotPartWithinAFewSteps) {
    std::vector<GameObject*> soldiers;
    for (int i = 0; i < 40; ++i) soldiers.push_back(Soldier("s" + std::to_string(i), Vec3(0, 0.5f, 0)));
    // Forty on one point is the worst case: they part within six steps (0.12 s).
    Step(6);
    EXPECT_GE(Closest(soldiers), 0.58f) << "capsules of radius 0.3";
    for (GameObject* s : soldiers) EXPECT_FLOAT_EQ(s->transform().position().y, 0.5f) << "height stays frozen";
    // Game code puts them all back on one spot: they part again.
    for (GameObject* s : soldiers) s->transform().SetPosition(Vec3(3, 0.5f, 3));
    Step(6);
    EXPECT_GE(Closest(soldiers), 0.58f);
}

TEST_F(Crowds, CrowdMembersPartOnlyWhereTheCollisionMatrixLetsThemTouch) {
    // Soldiers on layer 8, an enemy on layer 9; 8 ignores 9 but not itself.
    Physics::IgnoreLayerCollision(8, 9);
    GameObject* a = Soldier("a", Vec3(0, 0.5f, 0));
    GameObject* b = Soldier("b", Vec3(0.1f, 0.5f, 0));
    GameObject* enemy = Soldier("enemy", Vec3(0, 0.5f, 0.1f));
    GameObject* far = Soldier("far", Vec3(30, 0.5f, 0));  // spreads the grid wide
    a->SetLayer(8);
    b->SetLayer(8);
    enemy->SetLayer(9);
    far->SetLayer(8);
    Step(6);
    EXPECT_GE(glm::distance(a->transform().position(), b->transform().position()), 0.58f) << "same layer: they part";
    EXPECT_LT(glm::distance(a->transform().position(), enemy->transform().position()), 0.5f)
        << "ignored layers pass through each other";
}

TEST_F(Crowds, SoldiersWalkingIntoOneEnemyStayApartAroundIt) {
    GameObject* floor = Object("floor", Vec3(0, -0.5f, 0));
    Box(floor, Vec3(60, 1, 60));
    GameObject* enemy = Soldier("enemy", Vec3(0, 0.5f, 0));
    std::vector<GameObject*> all{enemy};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-8, 8);
    for (int i = 0; i < 60; ++i) all.push_back(Soldier("s" + std::to_string(i), Vec3(u(rng), 0.5f, u(rng))));
    // As the game moves soldiers: position toward the target at 2 m/s every
    // frame, velocity zeroed, at 60 frames a second.
    for (int frame = 0; frame < 240; ++frame) {
        for (size_t i = 1; i < all.size(); ++i) {
            Transform& t = all[i]->transform();
            t.SetPosition(math::MoveTowards(t.position(), enemy->transform().position(), 2.0f / 60));
            all[i]->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
        }
        engine.RunFrame(1.0f / 60);
    }
    EXPECT_GE(Closest(all), 0.55f) << "bodies of radius 0.3 stay visibly apart";
    float farthest = 0;
    for (GameObject* s : all) farthest = std::max(farthest, glm::length(s->transform().position() - enemy->transform().position()));
    EXPECT_LT(farthest, 4.0f) << "yet crowd round the enemy";
    EXPECT_NEAR(enemy->transform().position().y, 0.5f, 1e-5f) << "nobody climbs the floor";
}

TEST_F(Crowds, FrozenAxesHoldAgainstTheCrowd) {
    using namespace RigidbodyConstraints;
    struct Case {
        const char* name;
        int extra;   // constraints beyond the upright ones
        Vec3 moves;  // 1 where the ground-plane position may change
    };
    const Case cases[] = {
        {"x", FreezePositionX, Vec3(0, 0, 1)},
        {"z", FreezePositionZ, Vec3(1, 0, 0)},
        {"all", FreezeAll, Vec3(0, 0, 0)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const Vec3 at(static_cast<float>(i) * 10, 0.5f, 0);
        GameObject* post = Soldier(std::string("post ") + c.name, at);
        post->GetComponent<Rigidbody>()->SetConstraints(FreezePositionY | FreezeRotation | c.extra);
        // Pressed diagonally by a soldier walking into it every frame.
        GameObject* pusher = Soldier(std::string("pusher ") + c.name, at + Vec3(0.4f, 0, 0.4f));
        for (int frame = 0; frame < 30; ++frame) {
            pusher->transform().SetPosition(math::MoveTowards(pusher->transform().position(), at, 2.0f / 60));
            pusher->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
            engine.RunFrame(1.0f / 60);
        }
        const Vec3 d = post->transform().position() - at;
        for (int axis : {0, 2}) {
            if (c.moves[axis] > 0) EXPECT_GT(std::abs(d[axis]), 0.05f) << "axis " << axis;
            else EXPECT_EQ(d[axis], 0.0f) << "axis " << axis;
        }
        Vec3 apart = pusher->transform().position() - post->transform().position();
        apart.y = 0;
        EXPECT_GE(glm::length(apart), 0.55f) << "the pusher goes round or stops, it does not sit in the post";
    }
}

TEST_F(Crowds, ACrowdPressedAgainstAWallStaysOnItsSide) {
    // 48 soldiers walked at 3 m/s into a wall across their way for three
    // seconds, the game's way: a new position every frame, velocity zeroed. The
    // crowd behind presses the front row into the wall. Nobody may come out on
    // the far side at any frame, and the front row may sink into the wall no
    // deeper than a lone soldier walked the same way (the game's own moves push
    // that far in before the contact pushes back). A thin and a thick static
    // wall and a thin kinematic one, 40 m apart.
    struct Wall {
        float thickness;
        bool kinematic;
    };
    const Wall walls[] = {{0.1f, false}, {1.0f, false}, {0.1f, true}};
    Box(Object("floor", Vec3(40, -0.5f, 0)), Vec3(120, 1, 40));
    struct Side {
        std::vector<GameObject*> crowd;
        GameObject* lone = nullptr;
        int through = 0;
        float deepest = -1e9f, loneDeepest = -1e9f;  // largest z of a centre
    };
    std::vector<Side> sides(std::size(walls));
    for (size_t w = 0; w < sides.size(); ++w) {
        const float x0 = 40.0f * static_cast<float>(w);
        GameObject* wall = Object("wall", Vec3(x0, 1, 0));
        Box(wall, Vec3(30, 2, walls[w].thickness));
        if (walls[w].kinematic) Body(wall)->SetKinematic(true);
        for (int i = 0; i < 48; ++i) {
            const Vec3 at(x0 - 2.5f + 0.7f * static_cast<float>(i % 8), 0.5f, -1.0f - 0.7f * static_cast<float>(i / 8));
            sides[w].crowd.push_back(Soldier("s" + std::to_string(i), at, 0.5f));
        }
        sides[w].lone = Soldier("lone", Vec3(x0 + 12, 0.5f, -1), 0.5f);
    }
    auto walk = [](GameObject* s) {
        Transform& t = s->transform();
        t.SetPosition(math::MoveTowards(t.position(), Vec3(t.position().x, 0.5f, 10), 3.0f / 60));
        s->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
    };
    for (int frame = 0; frame < 180; ++frame) {
        for (Side& side : sides) {
            for (GameObject* s : side.crowd) walk(s);
            walk(side.lone);
        }
        engine.RunFrame(1.0f / 60);
        for (Side& side : sides) {
            for (GameObject* s : side.crowd) {
                const float z = s->transform().position().z;
                side.through += z > 0;
                side.deepest = std::max(side.deepest, z);
            }
            side.loneDeepest = std::max(side.loneDeepest, side.lone->transform().position().z);
        }
    }
    for (size_t w = 0; w < sides.size(); ++w) {
        SCOPED_TRACE(std::string(walls[w].kinematic ? "kinematic" : "static") + " wall " +
                     std::to_string(walls[w].thickness) + " m");
        EXPECT_EQ(sides[w].through, 0) << "soldier-frames on the far side";
        EXPECT_LE(sides[w].deepest, sides[w].loneDeepest + 0.01f);
        EXPECT_LT(sides[w].loneDeepest, -walls[w].thickness / 2) << "the lone soldier's centre stays out of the wall";
    }
}

}  // namespace
}  // namespace inktest
