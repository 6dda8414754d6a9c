/*
 * Runs ParticleEffect components inside an Engine and checks how many particles live and how they
 * move. Each test describes an effect as JSON, Make turns it into an inactive object, and
 * activating that object starts playback. Frames then advances the engine in steps of 0.1 s, so
 * expected counts follow from the number of frames. Transform changes are made before activation,
 * because a burst at time 0 is emitted during SetActive itself.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

using namespace ink;
using nlohmann::json;

namespace {

class Effects : public ::testing::Test {
protected:
    // Registration comes before Make so that the template's "ParticleEffect" type name can be
    // resolved.
    void SetUp() override { RegisterRenderComponents(); }
    // An effect template as content writes it, taken into the scene inactive (as
    // a pooled object waits) so the test decides when it plays.
    ParticleEffect* Make(json fields) {
        fields["type"] = "ParticleEffect";
        // json::array is spelled out because bare braces around a single value do not reliably
        // give a one-element array.
        json t = {{"kind", "prefab"}, {"name", "Fx"}, {"active", false}, {"components", json::array({fields})}};
        prefab = Resources::PrefabFromJson(t, "Prefab/Fx");
        GameObject* g = Instantiate(*prefab);
        return g->GetComponent<ParticleEffect>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.1f);
    }
    Engine engine;
    // Holds the latest template only: a second Make in the same test replaces it while the first
    // instance stays in the scene.
    std::shared_ptr<Prefab> prefab;
};

TEST_F(Effects, PlaysWhenItsObjectIsActivatedAndAgainEachTimeItComesBack) {
    ParticleEffect* fx = Make({{"duration", 0.2},
                              {"bursts", json::array({{{"time", 0}, {"count", 12}}})},
                              {"lifetime", {0.45, 0.45}}});
    Frames(2);
    EXPECT_FALSE(fx->isPlaying()) << "inactive: nothing plays";
    fx->gameObject().SetActive(true);
    EXPECT_EQ(fx->particleCount(), 12u) << "the burst at 0 is out the moment it is activated";
    // Particles are 0.4 s old after these four frames and 0.5 s after the next. The 0.45 s
    // lifetime falls between two frames, so rounding in the summed time cannot change the result.
    Frames(4);
    EXPECT_EQ(fx->particleCount(), 12u);
    Frames(1);
    EXPECT_EQ(fx->particleCount(), 0u) << "they die after their lifetime";
    EXPECT_FALSE(fx->isPlaying());
    fx->gameObject().SetActive(false);  // back to the pool
    fx->gameObject().SetActive(true);
    EXPECT_EQ(fx->particleCount(), 12u);
    fx->gameObject().SetActive(false);
    EXPECT_EQ(fx->particleCount(), 0u) << "a hidden effect keeps nothing";
}

TEST_F(Effects, RateAndTimedBurstsFollowTheDurationAndLooping) {
    // Rate 10 gives one particle per 0.1 s frame. The 5 s lifetime outlasts the 15 frames, so the
    // count is the total emitted: 10 by rate and 3 by burst.
    ParticleEffect* once = Make({{"duration", 1.05}, {"rate", 10}, {"lifetime", {5, 5}},
                                 {"bursts", json::array({{{"time", 0.45}, {"count", 3}}})}});
    once->gameObject().SetActive(true);
    Frames(4);
    EXPECT_EQ(once->particleCount(), 4u);
    Frames(1);
    EXPECT_EQ(once->particleCount(), 5u + 3) << "the burst at 0.45 s";
    Frames(10);
    EXPECT_EQ(once->particleCount(), 10u + 3) << "emission stops after the duration";
    EXPECT_FALSE(once->isEmitting());

    ParticleEffect* looping = Make({{"duration", 0.5}, {"loop", true}, {"lifetime", {5, 5}},
                                    {"bursts", json::array({{{"time", 0}, {"count", 2}}})}});
    looping->gameObject().SetActive(true);
    // Eleven frames reach 1.1 s, one frame past the second restart, so the count does not hinge on
    // landing exactly on 1.0 s.
    Frames(11);
    EXPECT_EQ(looping->particleCount(), 2u * 3) << "a burst at 0 and at each restart (0.5 s and 1.0 s)";
    EXPECT_TRUE(looping->isEmitting());
}

TEST_F(Effects, TheEmittersScaleAndRotationShapeTheParticles) {
    ParticleEffect* fx = Make({{"bursts", json::array({{{"time", 0}, {"count", 40}}})}, {"shape", "cone"},
                               {"angle", 10}, {"speed", {2, 2}}, {"size", {0.5, 0.5}}});
    fx->transform().SetLocalScale(Vec3(2));
    fx->transform().SetEulerAngles({-90, 0, 0});  // the cone's +z now points up
    fx->gameObject().SetActive(true);
    for (const auto& p : fx->particles()) {
        EXPECT_NEAR(p.size, 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-4f);
        // Scale 2 doubles size 0.5 to 1 and speed 2 to 4. The limit uses 10.5 degrees, half a
        // degree more than the cone's angle, as tolerance.
        EXPECT_GT(p.velocity.y, 4.0f * std::cos(10.5f * math::kDeg2Rad)) << "within the cone around +y";
    }
}

TEST_F(Effects, GravityPullsParticlesDownInScaledTime) {
    ParticleEffect* fx = Make({{"bursts", json::array({{{"time", 0}, {"count", 5}}})}, {"speed", {0, 0}},
                               {"gravity", 10}, {"lifetime", {9, 9}}});
    fx->gameObject().SetActive(true);
    Frames(2);
    // Starting speed is zero, so the velocity is gravity alone: 10 * 0.2 s = 2 downward.
    for (const auto& p : fx->particles()) EXPECT_NEAR(p.velocity.y, -2.0f, 1e-4f);
    Time::SetTimeScale(0);
    Frames(3);
    for (const auto& p : fx->particles()) EXPECT_NEAR(p.velocity.y, -2.0f, 1e-4f) << "frozen with the game";
    // The scale is set by a static call, not on this fixture's engine, so it is put back before
    // the test ends.
    Time::SetTimeScale(1);
}

TEST_F(Effects, EffectsDoNotDrawFromTheGamesRandomNumbers) {
    Random::InitState(42);
    int expected[5];
    for (int& v : expected) v = Random::Range(0, 1000);
    // Seeding again rewinds the sequence. If the effect drew even one number from it, the
    // comparison after the frames would be shifted.
    Random::InitState(42);
    ParticleEffect* fx = Make({{"rate", 100}, {"loop", true}, {"bursts", json::array({{{"time", 0}, {"count", 30}}})}});
    fx->gameObject().SetActive(true);
    Frames(5);
    for (int v : expected) EXPECT_EQ(Random::Range(0, 1000), v);
}

TEST_F(Effects, AnUnknownShapeIsATemplateErrorNamingTheTemplate) {
    // Capturing starts before Make because the error is logged while the template is loaded or
    // instantiated. The component is still created, with Sphere as its shape.
    LogCapture log;
    ParticleEffect* fx = Make({{"shape", "torus"}});
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->shape, ParticleEffect::Shape::Sphere);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines()[0].text.find("\"torus\""), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("Fx"), std::string::npos);
}

}  // namespace
