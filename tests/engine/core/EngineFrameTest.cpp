/*
 * Checks what one call of RunFrame does and in which order. A system and a component append a word
 * to a shared global list at each callback, and the tests compare or count those words. Input
 * events are queued first and take effect in the next frame, so each input test queues, runs a
 * frame, then reads the state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/RoutineRunner.h"
#include "engine/time/Time.h"

using namespace ink;

namespace {

// Outlives each test, so a test that reads it clears it first.
std::vector<std::string> g_order;

struct Stages : EngineSystem {
    void OnInput() override { g_order.push_back("input"); }
    void OnFixedStep(float) override { g_order.push_back("fixed"); }
    void OnTweens() override { g_order.push_back("tweens"); }
    void OnAnimate() override { g_order.push_back("animate"); }
    void OnRender() override { g_order.push_back("render"); }
    void OnEndFrame() override { g_order.push_back("end"); }
};

struct Updater : Component {
    void Start() override { g_order.push_back("start"); }
    void Update() override { g_order.push_back("update"); }
    void OnDestroy() override { g_order.push_back("destroy"); }
};

TEST(EngineFrame, StagesRunInTheFrameOrder) {
    g_order.clear();
    Engine engine;
    engine.System<Stages>();
    GameObject* go = GameObject::Create("u");
    go->AddComponent<Updater>();
    auto* runner = go->AddComponent<RoutineRunner>();
    // The routine suspends at once and is resumed in the frame's routine stage. The lambda object
    // dies at the end of this statement; a capture would then dangle when the coroutine resumes,
    // so it must have none.
    runner->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        g_order.push_back("routine");
    }());
    // Destruction asked for before the frame still lets the object start, update and run its
    // routine; it goes only after render.
    Destroy(go);
    // 0.02 s is exactly one fixed step, hence a single "fixed" in the list.
    engine.RunFrame(0.02f);
    EXPECT_EQ(g_order, (std::vector<std::string>{"input", "fixed", "start", "update", "routine", "tweens", "animate",
                                                 "render", "destroy", "end"}));
}

TEST(EngineFrame, FixedStepsFitTheScaledTimeAtMostFiveAFrame) {
    g_order.clear();
    Engine engine;
    engine.System<Stages>();
    // Counts the steps since the last call and clears the list for the next one.
    auto fixedSteps = [&] {
        int n = 0;
        for (auto& s : g_order) n += s == "fixed";
        g_order.clear();
        return n;
    };
    for (int i = 0; i < 6; ++i) engine.RunFrame(1.0f / 60);
    EXPECT_EQ(fixedSteps(), 5) << "six frames of 1/60 s hold five 0.02 s steps";
    // One second would hold 50 steps but is cut to five. The frame with time scale 0 then shows
    // that the surplus is dropped, not caught up later.
    engine.RunFrame(1.0f);
    EXPECT_EQ(fixedSteps(), 5);
    Time::SetTimeScale(0);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(fixedSteps(), 0);
}

TEST(EngineFrame, APressAndReleaseQueuedForOneFrameAreBothSeenThatFrame) {
    Engine engine;
    Input::Queue(Input::EventKind::Down, {10, 20});
    Input::Queue(Input::EventKind::Up, {12, 20});
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown());
    EXPECT_TRUE(Input::GetMouseButtonUp());
    EXPECT_FALSE(Input::GetMouseButton());
    EXPECT_EQ(Input::mousePosition(), Vec3(12, 20, 0));
    // The down and up flags last a single frame.
    engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButtonDown());
    EXPECT_FALSE(Input::GetMouseButtonUp());
}

TEST(EngineFrame, AConsumedPressIsHiddenUntilTheNextPress) {
    Engine engine;
    Input::Queue(Input::EventKind::Down, {1, 1});
    engine.RunFrame(1.0f / 60);
    Input::ConsumePress();
    EXPECT_FALSE(Input::GetMouseButtonDown());
    // The release belonging to the consumed press is hidden too; only a fresh press is reported
    // again.
    Input::Queue(Input::EventKind::Up, {1, 1});
    engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(Input::GetMouseButtonUp());
    Input::Queue(Input::EventKind::Down, {1, 1});
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButtonDown());
}

}  // namespace

namespace {

TEST(EngineFrame, PauseAndResumeReachEveryComponentOncePerChange) {
    struct Listener : Component {
        std::vector<bool> seen;
        void OnApplicationPause(bool paused) override { seen.push_back(paused); }
    };
    Engine engine;
    auto* a = GameObject::Create("a")->AddComponent<Listener>();
    GameObject* hidden = GameObject::Create("b");
    auto* b = hidden->AddComponent<Listener>();
    hidden->SetActive(false);  // inactive objects hear it too: the app's state is not theirs
    // Five reports hold three changes, counted from the running state: paused, resumed, paused.
    // Repeats of the same state are not passed on.
    for (bool paused : {true, true, false, false, true}) engine.ReportApplicationPause(paused);
    EXPECT_EQ(a->seen, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(b->seen, a->seen);
    EXPECT_TRUE(engine.applicationPaused());
}

}  // namespace
