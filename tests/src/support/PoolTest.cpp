/*
 * Covers the two object pools and the effect player built on one of them. SceneObjectPool keeps
 * its objects in lists by key and treats an inactive one as free, so collecting is switching off.
 * ObjectPool instead queues recycled objects by name and copies a cached template when the queue
 * is empty. PlayFxProxy takes its copies from SceneObjectPool and lets them be collected after a
 * given time. Time passes only through frames of 1/60 s, so delays are counted in frames.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "src/support/ObjectPool.h"
#include "src/support/PlayFxProxy.h"
#include "src/support/SceneObjectPool.h"

namespace {
constexpr float kFrame = 1.0f / 60;

// gtest builds a new fixture for each test, so each has its own engine. The engine member is
// constructed before SetUp loads the prefab, and coin, declared after it, is released first.
struct Pools : ::testing::Test {
    void SetUp() override {
        ink::Resources::SetRoot(INK_TEST_DATA);
        coin = ink::Resources::Load<ink::Prefab>("Prefab/Coin");
        // A fatal failure in SetUp keeps the test body from running with a null template.
        ASSERT_NE(coin, nullptr);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
    }
    ink::Engine engine;
    std::shared_ptr<ink::Prefab> coin;
};
}  // namespace

TEST_F(Pools, ObjectsOfAKeyAreReusedInCreationOrderOnceInactive) {
    SceneObjectPool* pool = SceneObjectPool::Instance();
    ink::GameObject* a = pool->CreateObject("Coin", coin, ink::Vec3(1, 0, 0), ink::math::Identity());
    ink::GameObject* b = pool->CreateObject("Coin", coin, ink::Vec3(2, 0, 0), ink::math::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // Handed back in the opposite order, yet a is offered first: creation order counts, not the
    // order of return.
    pool->CollectObject(b);
    pool->CollectObject(a);
    EXPECT_EQ(pool->FindUsable("Coin"), a);
    EXPECT_EQ(pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity()), a);
    EXPECT_EQ(pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity()), b);
    // Two requests were met by reuse, so the list has not grown.
    EXPECT_EQ(pool->ObjectsOf("Coin").size(), 2u);
    EXPECT_EQ(pool->FindUsable("Unknown"), nullptr);
}

TEST_F(Pools, AReusedObjectIsPlacedAndActiveUnderThePoolButKeepsItsScale) {
    SceneObjectPool* pool = SceneObjectPool::Instance();
    ink::GameObject* a = pool->CreateObject("Coin", coin, ink::Vec3(1, 2, 3), ink::math::Euler(0, 90, 0));
    EXPECT_EQ(a->transform().parent(), &pool->transform());
    EXPECT_EQ(a->transform().localScale(), ink::Vec3(2, 2, 2));  // the template's own
    a->transform().SetLocalScale(ink::Vec3(1.5f));
    // Reuse sets position, rotation and the active flag. Scale and tag stay as the last user left
    // them, so callers must set these themselves if they matter.
    a->SetTag("Dead");
    pool->CollectObject(a);

    const ink::Quat turned = ink::math::Euler(0, 0, 45);
    ASSERT_EQ(pool->CreateObject("Coin", coin, ink::Vec3(4, 5, 6), turned), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_NEAR(glm::distance(a->transform().position(), ink::Vec3(4, 5, 6)), 0, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(a->transform().rotation(), turned)), 1, 1e-5f);
    EXPECT_EQ(a->transform().localScale(), ink::Vec3(1.5f));
    EXPECT_EQ(a->tag(), "Dead");
}

TEST_F(Pools, ASecondPoolComponentDestroysItselfAndADelayedCollectWaits) {
    SceneObjectPool* pool = SceneObjectPool::Instance();
    ink::LogCapture log;
    ink::GameObject::Create("another")->AddComponent<SceneObjectPool>();
    EXPECT_TRUE(log.Contains(ink::LogLevel::Warning, "has instance destory SceneObjectPool"));
    // Gives the second component a frame to be gone before the instance is looked up again.
    Run(1);
    EXPECT_EQ(SceneObjectPool::Instance(), pool);

    ink::GameObject* a = pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity());
    // 0.1 s is 6 frames. The checks stand at 5 and 7, so rounding in the summed frame times cannot
    // tip them.
    pool->CollectObject(a, 0.1f);
    Run(5);
    EXPECT_TRUE(a->activeSelf());
    Run(2);
    EXPECT_FALSE(a->activeSelf());
    // Without a template nothing can be made.
    EXPECT_EQ(pool->CreateObject("Other", nullptr, ink::Vec3(), ink::math::Identity()), nullptr);
    // The one error is the missing template; the second pool was reported as a warning.
    EXPECT_EQ(log.Count(ink::LogLevel::Error), 1);
}

TEST_F(Pools, ClearDestroysAKeysObjectsAndForgetsIt) {
    SceneObjectPool* pool = SceneObjectPool::Instance();
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    ink::Ref<ink::GameObject> a = pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity());
    // The key is separate from the template: both keys copy the same prefab, and clearing one
    // leaves the other.
    pool->CreateObject("Smoke", coin, ink::Vec3(), ink::math::Identity());
    pool->Clear("Coin");
    Run(1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(pool->ObjectsOf("Coin").empty());
    pool->ClearAll();
    Run(1);
    EXPECT_TRUE(pool->ObjectsOf("Smoke").empty());
}

TEST_F(Pools, ReleasingIdleObjectsKeepsTheFirstFreeOnesAndEveryObjectInUse) {
    SceneObjectPool* pool = SceneObjectPool::Instance();
    std::vector<ink::Ref<ink::GameObject>> made;
    for (int i = 0; i < 6; ++i) made.emplace_back(pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity()));
    ink::Ref<ink::GameObject> smoke = pool->CreateObject("Smoke", coin, ink::Vec3(), ink::math::Identity());
    for (int i : {1, 2, 4, 5}) pool->CollectObject(made[i].get());
    pool->CollectObject(smoke.get());

    // The limit applies to each key by itself: Coin has four free objects and loses two, Smoke has
    // one and keeps it.
    pool->ReleaseIdle(2);
    Run(2);
    // In use: 0 and 3; the first two free ones (1, 2) stay, 4 and 5 are gone.
    EXPECT_TRUE(made[0] && made[1] && made[2] && made[3]);
    EXPECT_FALSE(made[4] || made[5]);
    EXPECT_TRUE(smoke);
    const std::vector<ink::GameObject*> left = pool->ObjectsOf("Coin");
    EXPECT_EQ(left, (std::vector<ink::GameObject*>{made[0].get(), made[1].get(), made[2].get(), made[3].get()}));
    EXPECT_EQ(pool->Sizes().at("Coin"), 4u);
    // The pool goes on as before: free ones first, then new copies.
    EXPECT_EQ(pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity()), made[1].get());
    EXPECT_EQ(pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity()), made[2].get());
    EXPECT_EQ(pool->Sizes().at("Coin"), 4u);
    // The four that were left are now in use, so this request has to make a fifth.
    EXPECT_NE(pool->CreateObject("Coin", coin, ink::Vec3(), ink::math::Identity()), nullptr);
    EXPECT_EQ(pool->Sizes().at("Coin"), 5u);
}

TEST_F(Pools, PlayFxLoadsATemplateOnceAndOverlappingPlaysUseSeparateCopies) {
    PlayFxProxy& fx = PlayFxProxy::Instance();
    // The request counter is static and carries over from earlier work, so the test looks at its
    // increase.
    const uint64_t before = ink::Resources::requestCount();
    // Each play lasts 18 frames and they start at frames 0, 6 and 12, so the three overlap and
    // none can be reused.
    ink::GameObject* e1 = fx.PlayFx("SmokeClouds", ink::Vec3(0, 0, 1), 0.3f);
    EXPECT_EQ(ink::Resources::requestCount() - before, 1u);
    Run(6);  // 0.1 s
    ink::GameObject* e2 = fx.PlayFx("SmokeClouds", ink::Vec3(0, 0, 2), 0.3f);
    Run(6);
    ink::GameObject* e3 = fx.PlayFx("SmokeClouds", ink::Vec3(0, 0, 3), 0.3f);
    EXPECT_EQ(ink::Resources::requestCount() - before, 1u);
    ASSERT_TRUE(e1 && e2 && e3);
    EXPECT_TRUE(e1 != e2 && e2 != e3 && e1 != e3);
    EXPECT_EQ(e3->transform().position(), ink::Vec3(0, 0, 3));
    // One template serves the three plays, which is why the request count stayed at one.
    EXPECT_EQ(fx.templates().size(), 1u);

    e1->transform().SetLocalScale(ink::Vec3(1.5f));
    Run(18);  // 0.3 s after the last play
    EXPECT_FALSE(e1->activeSelf() || e2->activeSelf() || e3->activeSelf());
    // Later plays reuse them, first made first, with the scale the last user left.
    EXPECT_EQ(fx.PlayFx("SmokeClouds", ink::Vec3(), 0.3f), e1);
    EXPECT_EQ(e1->transform().localScale(), ink::Vec3(1.5f));
    // Still three: the play above took a finished copy.
    EXPECT_EQ(SceneObjectPool::Instance()->ObjectsOf("SmokeClouds").size(), 3u);
}

TEST_F(Pools, PlayFxOfAnUnknownEffectReportsItAndGivesNothing) {
    ink::LogCapture log;
    // An unknown name gives null, and the error names the path that was tried.
    EXPECT_EQ(PlayFxProxy::Instance().PlayFx("Nope", ink::Vec3(), 1), nullptr);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "PlayFx: no effect template Prefab/Nope"));
}

TEST_F(Pools, ObjectPoolReusesTheFirstRecycledAndCopiesACachedTemplateWithoutLoading) {
    ObjectPool& pool = ObjectPool::Instance();
    // Creates the "Pool" object that PoolTrans returns, the parent of copies requested without
    // one.
    pool.Init();
    ASSERT_NE(pool.PoolTrans(), nullptr);
    EXPECT_EQ(pool.PoolTrans()->gameObject().name(), "Pool");

    // The flag asks for the local position to be reset; without it the copy keeps the template's
    // (0, 5, 0).
    ink::GameObject* a = pool.Get("Coin", true);
    ink::GameObject* b = pool.Get("Coin", false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Coin(Clone)");
    EXPECT_EQ(a->transform().parent(), pool.PoolTrans());
    EXPECT_EQ(a->transform().localPosition(), ink::Vec3(0, 0, 0));  // reset
    EXPECT_EQ(b->transform().localPosition(), ink::Vec3(0, 5, 0));  // the template's own

    pool.Recycle(a, true);
    pool.Recycle(b, true);
    EXPECT_FALSE(a->activeSelf());
    // The queue goes by the object's own name, with the "(Clone)" ending, while Get takes the
    // plain prefab name.
    EXPECT_EQ(pool.QueuedCount("Coin(Clone)"), 2u);
    ink::GameObject* parent = ink::GameObject::Create("parent");
    // First in, first out: a was recycled before b. A parent passed here replaces the pool's own.
    EXPECT_EQ(pool.Get("Coin", &parent->transform(), false), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), &parent->transform());
    EXPECT_EQ(pool.Get("Coin", false), b);

    // Both objects are in use again, so the next Get must make a copy; the unchanged count shows
    // it came from the cached template.
    const uint64_t before = ink::Resources::requestCount();
    ink::GameObject* c = pool.Get("Coin", false);
    EXPECT_NE(c, nullptr);
    EXPECT_TRUE(c != a && c != b);
    EXPECT_EQ(ink::Resources::requestCount(), before);

    ink::LogCapture log;
    EXPECT_EQ(pool.Get("Missing", false), nullptr);
    EXPECT_TRUE(log.Contains(ink::LogLevel::Error, "Failed Load_UIPrefab from Prefab/Missing"));
}
