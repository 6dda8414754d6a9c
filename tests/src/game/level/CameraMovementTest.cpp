/*
 * Runs a bare engine with a player and a camera object and checks how CameraMovement trails the
 * player in fixed physics steps. The component finds the player by tag and keeps the offset
 * between the two starting positions, so tag and positions are set before it is added. Frames are
 * then run by hand with chosen lengths.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "src/game/level/CameraMovement.h"

namespace {

struct Follow : ::testing::Test {
    ink::Engine engine;
    ink::GameObject* player = ink::GameObject::Create("hero");
    ink::GameObject* camera = ink::GameObject::Create("cam");
    void SetUp() override {
        player->SetTag("Player");
        camera->transform().SetPosition({0, 5, -10});
    }
};

TEST_F(Follow, EachPhysicsStepClosesSmoothTimesStepOfTheGapToThePlayerPlusTheOffset) {
    auto* follow = camera->AddComponent<CameraMovement>();
    EXPECT_EQ(follow->player.get(), player);
    player->transform().SetPosition({2, 0, 10});
    // 0.03 s holds exactly one 0.02 s step: t = 1.5 x 0.02 = 0.03 of the gap (2, 0, 10).
    engine.RunFrame(0.03f);
    const ink::Vec3 p = camera->transform().position();
    // The offset is (0, 5, -10), so the target is (2, 5, 0): x moves 0.03 x 2 = 0.06, z moves 0.03
    // x 10 = 0.3, and y has no gap to close.
    EXPECT_NEAR(p.x, 0.06f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    EXPECT_NEAR(p.z, -9.7f, 1e-4f);

    // A rate that would overshoot is clamped to arriving exactly.
    follow->smooth = 1000;
    // 1000 x 0.02 = 20 is cut to 1, and the leftover 0.01 s plus 0.03 s makes two steps, the
    // second with no gap left.
    engine.RunFrame(0.03f);
    const ink::Vec3 q = camera->transform().position();
    EXPECT_NEAR(q.x, 2.0f, 1e-4f);
    EXPECT_NEAR(q.z, 0.0f, 1e-4f);

    // No physics step at time scale 0, so no move; nor once disabled.
    player->transform().SetPosition({2, 0, 30});
    ink::Time::SetTimeScale(0);
    engine.RunFrame(0.03f);
    ink::Time::SetTimeScale(1);
    follow->SetEnabled(false);
    engine.RunFrame(0.03f);
    // At the rate still set, a single step would have jumped to z = 20.
    EXPECT_NEAR(camera->transform().position().z, 0.0f, 1e-4f);
}

TEST_F(Follow, WithoutAPlayerItWarnsAndStays) {
    player->SetTag("Untagged");
    ink::LogCapture log;
    camera->AddComponent<CameraMovement>();
    engine.RunFrame(0.05f);
    EXPECT_EQ(camera->transform().position(), ink::Vec3(0, 5, -10));
    EXPECT_TRUE(log.Contains(ink::LogLevel::Warning, "CameraMovement on \"cam\": no object tagged \"Player\" to follow"));
}

}  // namespace
