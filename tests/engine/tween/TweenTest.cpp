/*
 * Drives tweens through a real engine, frame by frame, and checks what they write, when their
 * callbacks run and when they end. A test starts tweens through the creators, steps the engine
 * with fixed time steps, then reads the target, the handle and the manager's active count. Midway
 * values are mostly checked with a linear curve so that they can be worked out by hand, while end
 * values are mostly compared exactly. Callbacks capture locals by reference, so the frames that
 * run them must stay inside the scope of those locals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

using namespace ink;

namespace {

// Stand-ins for UI components: one with a colour, one with a group alpha.
struct Tinted : Component {
    // Four channels with distinct colour values, so a fade that touched more than alpha would
    // show.
    ink::Color color{1, 0.5f, 0.25f, 1};
};
struct Group : Component {
    float alpha = 1;
};

// Starts a tween from inside a component's Update, that is, during a frame.
struct StartsTweenInUpdate : Component {
    Tween started;
    void Update() override {
        // An empty handle tests false, so the first Update starts the move; later ones skip it
        // while the handle tests true.
        if (!started) started = Tweens::Move(transform(), Vec3(1, 0, 0), 0.1f).SetEase(Ease::Linear);
    }
};

class TweenTest : public ::testing::Test {
protected:
    // Runs whole frames, so component updates, the tween pass and the end-of-frame destruction all
    // take part. With the default step, n frames are n tenths of a second.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
    TweenManager& manager() { return engine.System<TweenManager>(); }
    Engine engine;
    // Must stay declared after engine: members are initialised in declaration order, so the engine
    // is up when the object is created.
    GameObject* go = GameObject::Create("target");
};

TEST_F(TweenTest, AMoveReachesItsTargetExactlyOnTheFrameItsTimeIsUp) {
    int updates = 0, completes = 0;
    // A value that is neither the start nor the target, so a callback that never ran can't pass
    // for a correct one.
    Vec3 seenAtComplete{-1, -1, -1};
    Tween t = Tweens::Move(go->transform(), Vec3(10, 0, -5), 1.0f)
                  .SetEase(Ease::Linear)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] {
                      ++completes;
                      seenAtComplete = go->transform().position();
                  });
    // 0.9 s of 1 s: x = 10 * 0.9 = 9 and z = -5 * 0.9 = -4.5.
    Frames(9);
    EXPECT_NEAR(go->transform().position().x, 9.0f, 1e-4);
    EXPECT_NEAR(go->transform().position().z, -4.5f, 1e-4);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completes, 0);
    Frames(1);
    EXPECT_EQ(go->transform().position(), Vec3(10, 0, -5));
    EXPECT_EQ(seenAtComplete, Vec3(10, 0, -5));  // the final value is written before OnComplete
    EXPECT_FALSE(t.IsActive());
    // The finishing frame counts as an update too: nine on the way plus the last one.
    EXPECT_EQ(updates, 10);
    // Frames past the end show that a finished tween calls nothing more and has left the manager.
    Frames(3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 10);
    EXPECT_EQ(manager().activeCount(), 0u);
}

TEST_F(TweenTest, LocalMoveAndScaleWorkInTheParentsSpace) {
    GameObject* child = GameObject::Create("child");
    go->transform().SetPosition(Vec3(100, 0, 0));
    // The child's local position stays at zero here, so its world position becomes the parent's
    // (100, 0, 0); the local move then adds 2 on y.
    child->transform().SetParent(&go->transform(), false);
    Tweens::LocalMove(child->transform(), Vec3(0, 2, 0), 0.5f);
    Tweens::Scale(child->transform(), 0.85f, 0.5f);
    Frames(5);
    EXPECT_EQ(child->transform().localPosition(), Vec3(0, 2, 0));
    EXPECT_EQ(child->transform().position(), Vec3(100, 2, 0));
    EXPECT_EQ(child->transform().localScale(), Vec3(0.85f));
}

TEST_F(TweenTest, ATweenStartedDuringAFrameFirstMovesOnTheNext) {
    auto* starter = go->AddComponent<StartsTweenInUpdate>();
    Frames(1);
    ASSERT_TRUE(starter->started.IsActive());
    EXPECT_EQ(go->transform().position().x, 0.0f);  // started in Update: no time of this frame
    // Half of the 0.1 s move, so x = 0.5. Had the starting frame's time been counted, the move
    // would already be over.
    Frames(1, 0.05f);
    EXPECT_NEAR(go->transform().position().x, 0.5f, 1e-5);

    // Work added by a callback during the pass also waits for the next frame.
    GameObject* other = GameObject::Create("other");
    // Lives outside the callback so that the test can follow the tween which the callback starts.
    Tween second;
    Tweens::Move(other->transform(), Vec3(1, 0, 0), 0.1f).OnComplete([&] {
        second = Tweens::Move(other->transform(), Vec3(1, 1, 0), 0.1f).SetEase(Ease::Linear);
    });
    // This frame ends the first move and starts the second inside the same pass. Y must still be 0
    // afterwards, and reaches 0.5 with the next 0.05 s.
    Frames(1);
    EXPECT_EQ(other->transform().position(), Vec3(1, 0, 0));
    ASSERT_TRUE(second.IsActive());
    Frames(1, 0.05f);
    EXPECT_NEAR(other->transform().position().y, 0.5f, 1e-5);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    struct Case {
        const char* what;
        int framesBefore;
        bool complete;
        // The 1 s linear move to 10 covers 1 per frame, so three frames give x = 3. Completing
        // jumps to 10 and runs OnComplete, even if no frame has passed.
        float expectedX;
        int expectedCompletes;
    };
    const Case cases[] = {
        {"kill midway", 3, false, 3, 0},
        {"kill and complete midway", 3, true, 10, 1},
        {"kill before the first frame", 0, false, 0, 0},
        {"complete before the first frame", 0, true, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one object, so each must begin from the origin again.
        go->transform().SetPosition(Vec3(0, 0, 0));
        int completes = 0;
        Tween t = Tweens::Move(go->transform(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).OnComplete([&] {
            ++completes;
        });
        Frames(c.framesBefore);
        t.Kill(c.complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_NEAR(go->transform().position().x, c.expectedX, 1e-4);
        t.Kill(true);  // a second kill of a finished tween does nothing
        // 1.2 s is longer than the whole move, so a tween that had survived the kill would reach
        // 10 and give itself away.
        Frames(12);
        EXPECT_NEAR(go->transform().position().x, c.expectedX, 1e-4);
        EXPECT_EQ(completes, c.expectedCompletes);
    }
}

TEST_F(TweenTest, ACallbackMayKillATweenThatWouldRunLaterInTheSamePass) {
    GameObject* other = GameObject::Create("other");
    // Declared before the first tween because its callback captures the handle by reference; the
    // handle is filled in afterwards, before any frame runs.
    Tween later;
    int laterCompletes = 0;
    // Both tweens are due in the first frame and this one, started first, ends in it. Its callback
    // kills the other while the manager is still in its pass, where that tween would otherwise
    // have stepped to x = 0.5.
    Tweens::Move(go->transform(), Vec3(1, 0, 0), 0.1f).OnComplete([&] { later.Kill(); });
    later = Tweens::Move(other->transform(), Vec3(1, 0, 0), 0.2f).SetEase(Ease::Linear).OnComplete([&] {
        ++laterCompletes;
    });
    Frames(3);
    EXPECT_EQ(laterCompletes, 0);
    EXPECT_EQ(other->transform().position(), Vec3(0, 0, 0));  // killed before it took its first step
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedStopsWithoutTouchingIt) {
    int callbacks = 0;
    GameObject* doomed = GameObject::Create("doomed");
    Tweens::Move(doomed->transform(), Vec3(5, 0, 0), 1.0f).OnUpdate([&] { ++callbacks; }).OnComplete([&] {
        ++callbacks;
    });
    // Together these tweens cover four ways to name a target: a transform, an object reference, a
    // component and a shared material.
    Tweens::ShakePosition(Ref<GameObject>(doomed), 1.0f, Vec3(1, 1, 1));
    auto* tinted = go->AddComponent<Tinted>();
    Tween colour = Tweens::Color(*tinted, ink::Color(0, 0, 0, 0), 1.0f).OnComplete([&] { ++callbacks; });
    auto material = std::make_shared<Material>();
    Tween tiling = Tweens::MaterialTiling(material, Vec2(4, 4), 1.0f).OnComplete([&] { ++callbacks; });
    Frames(2);
    EXPECT_EQ(callbacks, 2);  // two updates of the move so far
    callbacks = 0;

    Destroy(doomed);
    Destroy(tinted);
    // Drops the test's own pointer. A tween that kept the material alive would play on to 1 s and
    // raise the count through its OnComplete.
    material.reset();
    Frames(1);  // destroyed at the end of this frame
    // Destroy takes effect at the end of the frame, so the move may still have updated during it;
    // counting starts afresh once the targets are gone.
    callbacks = 0;
    // The total run comes to 1.8 s, well past the 1 s length, so any tween still playing would
    // have completed and been counted.
    Frames(15);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(colour.IsActive());
    EXPECT_FALSE(tiling.IsActive());
    EXPECT_EQ(manager().activeCount(), 0u);
    // Kill with complete on a tween whose target is gone writes nothing either.
    GameObject* gone = GameObject::Create("gone");
    Tween t = Tweens::Move(gone->transform(), Vec3(1, 0, 0), 1.0f).OnComplete([&] { ++callbacks; });
    // Takes effect at once, so the kill below meets a missing target with no frame in between.
    DestroyImmediate(gone);
    t.Kill(true);
    EXPECT_EQ(callbacks, 0);
    // A creator given no target starts nothing.
    EXPECT_FALSE(Tweens::Move(Ref<GameObject>(), Vec3(1, 0, 0), 1.0f));
    EXPECT_FALSE(Tweens::MaterialTiling(nullptr, Vec2(1, 1), 1.0f));
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroAndUnscaledOnesGoOn) {
    GameObject* window = GameObject::Create("window");
    int scaledUpdates = 0;
    bool unscaledDone = false;
    Tweens::Move(go->transform(), Vec3(1, 0, 0), 0.5f).OnUpdate([&] { ++scaledUpdates; });
    // SetUpdate(true) puts this tween on unscaled time, so its 0.5 s pass in five frames although
    // the time scale is 0.
    Tweens::Scale(window->transform(), 0.0f, 0.5f).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(go->transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(scaledUpdates, 0);
    EXPECT_TRUE(unscaledDone);
    EXPECT_EQ(window->transform().localScale(), Vec3(0, 0, 0));
    Time::SetTimeScale(0.5f);  // half speed: 0.5 s of tween takes 1 s
    // Each frame now gives 0.05 s of scaled time: nine make 0.45 s, and the tenth completes the
    // 0.5 s.
    Frames(9);
    EXPECT_LT(go->transform().position().x, 1.0f);
    Frames(1);
    EXPECT_EQ(go->transform().position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, ADelayedTweenReadsItsStartWhenItBeginsAndCarriesTheRestOfThatFrame) {
    Tween t = Tweens::Move(go->transform(), Vec3(10, 0, 0), 1.0f).SetEase(Ease::Linear).SetDelay(0.35f);
    Frames(3);  // 0.3 s: still waiting
    EXPECT_EQ(go->transform().position(), Vec3(0, 0, 0));
    go->transform().SetPosition(Vec3(5, 0, 0));  // moved during the delay
    Frames(1);                                   // 0.4 s: 0.05 s of playing time
    // The start is read as 5 when the delay runs out, so x = 5 + (10 - 5) * 0.05 = 5.25. A start
    // read at creation would give 0.5, and dropping the rest of the frame would give 5.
    EXPECT_NEAR(go->transform().position().x, 5.25f, 1e-4);
    // Playing time is now 0.95 s, so the tween is still active; the next frame takes it past 1 s.
    Frames(9);
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_EQ(go->transform().position(), Vec3(10, 0, 0));
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        LoopType type;
        int loops;
        // With 0.2 s of a 0.5 s pass gone, progress is 0.4: Restart stands at 4, while Yoyo on its
        // way back stands at 10 - 4 = 6.
        float xAt0_7, xAtEnd;
    };
    const Case cases[] = {
        {LoopType::Restart, 3, 4, 10},  // passes of 0.5 s; at 0.7 s: 0.2 s into pass 2
        {LoopType::Yoyo, 3, 6, 10},     // pass 2 runs back: 0.3 s left of it
        {LoopType::Yoyo, 2, 6, 0},      // an even number of passes ends at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loops);
        go->transform().SetPosition(Vec3(0, 0, 0));
        int completes = 0;
        Tween t = Tweens::Move(go->transform(), Vec3(10, 0, 0), 0.5f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completes; });
        Frames(7);
        EXPECT_NEAR(go->transform().position().x, c.xAt0_7, 1e-3);
        // A pass takes five frames, so this stops one frame short of the end. For three loops: 7 +
        // 7 = 14 of 15 frames.
        Frames(5 * c.loops - 8);
        EXPECT_TRUE(t.IsActive());
        Frames(1);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(go->transform().position().x, c.xAtEnd);
        // OnComplete belongs to the whole run of loops, not to each pass.
        EXPECT_EQ(completes, 1);
    }
    // For ever until killed.
    Tween endless = Tweens::Move(go->transform(), Vec3(1, 0, 0), 0.1f).SetLoops(-1);
    Frames(50);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill();
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthAndEndWhereTheyBegan) {
    // The amplitude checks below depend on how far the shakes happen to swing, so a fixed seed
    // keeps the sequence the same from run to run.
    Random::InitState(7);
    struct Case {
        Vec3 strength;
        bool fadeOut;
    };
    const Case cases[] = {{Vec3(0, 0.5f, 0), true}, {Vec3(1, 0, 2), false}, {Vec3(0.3f, 0.3f, 0.3f), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeOut);
        const Vec3 start(3, 4, 5);
        go->transform().SetLocalPosition(start);
        Tween t = Tweens::ShakePosition(go->transform(), 1.0f, c.strength, 10, 90, c.fadeOut);
        // The offset measured in units of the strength on each shaking axis: at
        // most 1 (the strength is the largest offset) and 0 on the other axes.
        float maxEarly = 0, maxLate = 0;
        // Stops one frame short of the full second, while the shake is still running; the frame
        // after the loop must end it.
        for (int f = 1; f <= 59; ++f) {
            engine.RunFrame(1.0f / 60);
            Vec3 off = go->transform().localPosition() - start;
            Vec3 scaled(0);
            for (int axis = 0; axis < 3; ++axis) {
                // An axis without strength must not move at all, and dividing by its zero strength
                // has to be avoided.
                if (c.strength[axis] == 0)
                    EXPECT_EQ(off[axis], 0.0f) << "axis " << axis << " frame " << f;
                else
                    scaled[axis] = off[axis] / c.strength[axis];
            }
            // The limit holds for the axes together, not one by one. With strength (1, 0, 2), an
            // offset of (0.6, 0, 1.6) scales to (0.6, 0, 0.8), whose length is exactly 1.
            float size = glm::length(scaled);
            EXPECT_LE(size, 1.0f + 1e-5f) << "frame " << f;
            // Peaks are taken over the first and the last third of the shake. Single frames would
            // not do, since a shake also passes near its centre at full strength.
            if (f <= 20) maxEarly = std::max(maxEarly, size);
            if (f >= 40) maxLate = std::max(maxLate, size);
        }
        EXPECT_GT(maxEarly, 0.8f);
        // A fading shake must have lost over 40% of its early peak by the last third; one without
        // fading must still swing almost fully.
        if (c.fadeOut) {
            EXPECT_LT(maxLate, maxEarly * 0.6f);
        } else {
            EXPECT_GT(maxLate, 0.8f);
        }
        engine.RunFrame(1.0f / 60);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(go->transform().localPosition(), start);
    }
}

TEST_F(TweenTest, ColourFadeTilingAndFreeValuesReachTheirTargets) {
    auto* tinted = go->AddComponent<Tinted>();
    auto* group = go->AddComponent<Group>();
    GameObject* textObject = GameObject::Create("text");
    auto* text = textObject->AddComponent<Tinted>();
    auto material = std::make_shared<Material>();
    material->tiling = Vec2(6.66f, 23.3f);
    float value = 2;
    // FromTo is handed its start and has no getter, so these first values play no part in the
    // result.
    Vec2 tiling(6.66f, 23.3f);

    Tweens::Color(*tinted, ink::Color(0, 1, 0, 0.5f), 0.2f);
    // Group has an alpha field, so the fade drives that field directly.
    Tweens::Fade(*group, 0.0f, 0.2f);
    Tweens::Fade(*text, 0.0f, 0.2f);  // no alpha field: its colour's alpha fades
    Tweens::MaterialTiling(material, Vec2(12.5f, 23.3f), 0.2f).SetEase(Ease::Linear);
    // Runs beside the tiling tween on the same material; the two write different fields and both
    // must reach their targets.
    Tweens::Fade(material, 0.25f, 0.2f);
    // The getter supplies the start, here 2, so halfway to 4 the value is 3.
    Tweens::To<float>([&] { return value; }, [&](const float& v) { value = v; }, 4.0f, 0.2f).SetEase(Ease::Linear);
    Tweens::FromTo<Vec2>([&](const Vec2& v) { tiling = v; }, Vec2(0, 0), Vec2(1, 2), 0.2f);
    Frames(1);
    EXPECT_NEAR(material->tiling.x, (6.66f + 12.5f) / 2, 1e-4);  // halfway
    EXPECT_NEAR(value, 3.0f, 1e-5);
    Frames(1);
    EXPECT_EQ(tinted->color, ink::Color(0, 1, 0, 0.5f));
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(text->color, ink::Color(1, 0.5f, 0.25f, 0));
    EXPECT_EQ(material->tiling, Vec2(12.5f, 23.3f));
    EXPECT_EQ(material->color, ink::Color(1, 1, 1, 0.25f));
    EXPECT_EQ(value, 4.0f);
    EXPECT_EQ(tiling, Vec2(1, 2));
}

TEST_F(TweenTest, ACustomCurveShapesTheProgress) {
    // At half time the curve gives 0.5 * 0.5 * 0.5 = 0.125, so x = 1.25. It returns 1 at the end,
    // which lands the move on 10.
    Tweens::Move(go->transform(), Vec3(10, 0, 0), 1.0f).SetEase([](float p) { return p * p * p; });
    Frames(5);
    EXPECT_NEAR(go->transform().position().x, 1.25f, 1e-4);
    Frames(5);
    EXPECT_EQ(go->transform().position().x, 10.0f);
}

// Uses TEST and not the fixture, so no engine is created. The creator must then return an empty
// handle, and killing that must be harmless.
TEST(TweenWithoutEngine, CreatorsAndHandlesDoNothing) {
    Tween t = Tweens::To<float>([] { return 0.0f; }, [](const float&) {}, 1.0f, 1.0f);
    EXPECT_FALSE(t);
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
}

}  // namespace

namespace {

TEST_F(TweenTest, TweensStartedAndFinishedOverAndOverReuseTheirMemory) {
    // Waves of pop-in tweens, as a battle's new fighters start them.
    auto wave = [&] {
        // All twenty tweens drive the same scale. They finish in the same frame and the one
        // started last, with target 20, decides the final value.
        for (int i = 0; i < 20; ++i) Tweens::Scale(go->transform(), 1.0f + static_cast<float>(i), 0.2f);
        Frames(3);
        ASSERT_EQ(manager().activeCount(), 0u);
    };
    // Two waves of warm-up let the pool and the id map grow to the size a wave needs before the
    // counters are read.
    wave();
    wave();
    const BlockPool::Stats warm = TweenMemory().GetStats();
    for (int i = 0; i < 5; ++i) wave();
    const BlockPool::Stats later = TweenMemory().GetStats();
    // More requests prove that the later waves did go through the pool; the equal heap count then
    // means that freed blocks served them.
    EXPECT_GT(later.requests, warm.requests);
    EXPECT_EQ(later.heapAllocations, warm.heapAllocations) << "the records, tracks and id map reuse the blocks";
    EXPECT_EQ(go->transform().localScale(), Vec3(20.0f));
}

}  // namespace
