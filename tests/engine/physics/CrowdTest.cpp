// Upright crowds: soldiers placed on top of each other part, and a crowd that
// game code keeps walking into one enemy stays visibly apart around it.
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

}  // namespace
}  // namespace inktest
