// After a large crowd has come and gone, the physics world gives back the room
// it grew (ReleaseIdleMemory) and goes on exactly as it would have kept it:
// the same events in the same order and the same poses.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace inktest {
namespace {

class IdleMemory : public PhysicsTest {
protected:
    // A resting ball in a gate on the ground, crowds of soldiers that come,
    // touch it and go, a new smaller crowd afterwards. Returns the event log
    // and the final poses as text; `release` gives memory back between crowds.
    std::string Play(bool release, size_t& capacityAfter) {
        Engine local;  // a fresh world for each run
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                ++log.step;
                local.RunFrame(0.02f);
            }
        };
        PhysicsWorld& world = local.System<PhysicsWorld>();
        log = {};
        GameObject* ground = Object("ground", Vec3(0, -0.5f, 0));
        Box(ground, Vec3(60, 1, 60));
        GameObject* gate = Object("gate", Vec3(0, 0.5f, 0));
        Box(gate, Vec3(3, 1, 3), true);
        Record(gate);
        GameObject* ball = Object("ball", Vec3(0, 0.45f, 0));
        Body(ball, true);
        Sphere(ball, 0.5f);
        Record(ball);

        std::mt19937 rng(3);
        std::uniform_real_distribution<float> at(-6, 6);
        std::vector<GameObject*> kept;
        auto crowd = [&](const std::string& name, int n) {
            std::vector<GameObject*> out;
            for (int i = 0; i < n; ++i) {
                GameObject* s = Soldier(name + std::to_string(i), Vec3(at(rng), 0.5f, at(rng)), 0.6f);
                if (i % 50 == 0) Record(s);
                out.push_back(s);
            }
            return out;
        };
        step(20);
        std::vector<GameObject*> big = crowd("big", 700);
        step(15);
        for (size_t i = 0; i < big.size(); ++i)
            if (i >= 100) Destroy(big[i]);
            else kept.push_back(big[i]);
        step(1);
        if (release) local.ReleaseIdleMemory();
        step(10);
        for (GameObject* s : crowd("gone", 300)) Destroy(s);  // made and gone before a step
        step(1);
        if (release) local.ReleaseIdleMemory();
        step(1);
        for (GameObject* s : crowd("small", 60)) kept.push_back(s);
        step(25);
        capacityAfter = world.RecordCapacity();

        std::string out;
        for (const auto& e : log.entries)
            out += e.receiver + " " + e.what + " " + e.other + " @" + std::to_string(e.step) + "\n";
        kept.push_back(ball);
        for (GameObject* go : kept) {
            const Vec3 p = go->transform().position();
            char line[96];
            std::snprintf(line, sizeof line, "%s %.6f %.6f %.6f\n", go->name().c_str(), p.x, p.y, p.z);
            out += line;
        }
        return out;
    }
};

TEST_F(IdleMemory, ReleasingItChangesNoEventOrPoseAndGivesBackTheCrowdsRoom) {
    size_t keptCapacity = 0, releasedCapacity = 0;
    const std::string kept = Play(false, keptCapacity);
    const std::string released = Play(true, releasedCapacity);
    EXPECT_EQ(released, kept);
    EXPECT_NE(kept.find("ball collision ground"), std::string::npos) << kept.substr(0, 400);
    EXPECT_NE(kept.find("gate enter small"), std::string::npos) << "the new crowd is seen";
    // 700 soldiers' colliders and bodies against the 160 left.
    EXPECT_LT(releasedCapacity * 3, keptCapacity) << releasedCapacity << " vs " << keptCapacity;
}

}  // namespace
}  // namespace inktest
