/*
 * Drives coroutine routines through an Engine one fixed 1/60 s frame at a time and checks on which
 * frame each one resumes, when its memory goes and how a failure surfaces. A routine is started on
 * a RoutineRunner component, runs at once up to its first wait, and later goes on only inside
 * RunFrame. Results come back through pointers to locals of the test, so those locals have to
 * outlive the routine. Lifetime is watched through weak pointers to a probe that the coroutine
 * frame owns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/RoutineRunner.h"
#include "engine/time/Time.h"
#include "engine/core/Failure.h"
#include "engine/core/Log.h"
#include <stdexcept>

using namespace ink;

namespace {

// The engine member is built before SetUp runs, which matters because GameObject::Create is given
// no engine and needs a live one.
class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        runner = GameObject::Create("runner")->AddComponent<RoutineRunner>();
    }
    void Frame() { engine.RunFrame(1.0f / 60.0f); }
    Engine engine;
    RoutineRunner* runner = nullptr;
};

// Stores the index of the frame it resumes on, so a caller that presets -1 can tell "not yet" from
// frame 0.
Routine WaitThenMark(double seconds, int64_t* firedAt) {
    co_await WaitSeconds{seconds};
    *firedAt = Time::frameCount();
}

TEST_F(RoutineTest, StartRunsInlineUpToTheFirstWait) {
    int steps = 0;
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures stay in the lambda object.
    auto r = [](int* s) -> Routine {
        ++*s;
        co_await NextFrame{};
        ++*s;
    };
    runner->StartRoutine(r(&steps));
    EXPECT_EQ(steps, 1);
    Frame();
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, SecondsWaitResumesOnTheFirstFrameAtOrPastTheDeadline) {
    struct Case {
        double seconds;
        int64_t frame;  // started before frame 0; resumes on this frame
    };
    // At 60 frames a second: 0.06 s is 3.6 frames -> the 4th frame (index 3);
    // 0.05 s is exactly 3 frames -> index 2; 0 s -> the next frame.
    for (Case c : {Case{0.06, 3}, Case{0.05, 2}, Case{0.0, 0}, Case{1.0, 59}}) {
        int64_t firedAt = -1;
        // The expected indices are absolute, so each case gets its own engine and counts from
        // frame 0.
        Engine local;
        auto* r = GameObject::Create("r")->AddComponent<RoutineRunner>();
        r->StartRoutine(WaitThenMark(c.seconds, &firedAt));
        // The limit of 70 leaves room for the longest case: 1.0 s is 60 frames, index 59.
        for (int i = 0; i < 70 && firedAt < 0; ++i) local.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(firedAt, c.frame) << "wait of " << c.seconds << " s";
    }
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroButFrameWaitsGoOn) {
    int64_t scaledAt = -1;
    int frames = 0;
    runner->StartRoutine(WaitThenMark(0.1, &scaledAt));
    auto counter = [](int* n) -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++*n;
        }
    };
    runner->StartRoutine(counter(&frames));
    Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(scaledAt, -1);
    EXPECT_EQ(frames, 30);
    Time::SetTimeScale(1);
    // Frames 0 to 29 ran at scale zero and added nothing to the wait. Six more, 30 to 35, make up
    // 0.1 s; the seventh is spare.
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_EQ(scaledAt, 35) << "0.1 s of scaled time = 6 frames after the scale came back";
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTheTimeScale) {
    int64_t at = -1;
    auto r = [](int64_t* a) -> Routine {
        co_await WaitRealtime{0.05};
        *a = Time::frameCount();
    };
    Time::SetTimeScale(0);
    runner->StartRoutine(r(&at));
    for (int i = 0; i < 5; ++i) Frame();
    // 0.05 s is three frames, indices 0 to 2, measured by the delta handed to RunFrame even at
    // scale zero.
    EXPECT_EQ(at, 2);
}

// A routine whose frame owns a probe: destroying the frame releases it.
Routine Forever(std::shared_ptr<int> probe) {
    (void)probe;
    for (;;) co_await NextFrame{};
}

TEST_F(RoutineTest, StoppingByHandleNameOrRunnerDestroysTheFrame) {
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0), c = std::make_shared<int>(0);
    RoutineHandle ha = runner->StartRoutine(Forever(a));
    runner->StartRoutine(Forever(b), "named");
    std::weak_ptr<int> wa = a, wb = b, wc = c;
    auto* other = GameObject::Create("other")->AddComponent<RoutineRunner>();
    other->StartRoutine(Forever(c));
    // From here only the coroutine frames own the probes, so an expired weak pointer means that
    // the frame was destroyed.
    a.reset();
    b.reset();
    c.reset();
    Frame();
    EXPECT_FALSE(wa.expired());
    runner->StopRoutine(ha);
    EXPECT_TRUE(wa.expired());
    runner->StopRoutine(std::string("named"));
    EXPECT_TRUE(wb.expired());
    // Unlike the two stops above, this takes effect only at the end of the next frame.
    Destroy(&other->gameObject());
    Frame();
    EXPECT_TRUE(wc.expired());
}

TEST_F(RoutineTest, StoppingByRoutineIdNeverStopsALaterRoutineInTheSameFrameMemory) {
    auto probe = std::make_shared<int>(0);
    std::weak_ptr<int> w = probe;
    Routine r = Forever(std::move(probe));
    RoutineId first = r.id();
    // Both the id and the address are read before the routine is moved into the runner.
    const void* firstFrame = r.handle().address();
    runner->StartRoutine(std::move(r));
    runner->StopRoutine(first);
    EXPECT_TRUE(w.expired());

    // A new routine of the same shape usually gets the freed frame's memory.
    auto later = std::make_shared<int>(0);
    std::weak_ptr<int> wl = later;
    Routine r2 = Forever(std::move(later));
    // Reuse is up to the allocator, so it only words the failure message and is not required.
    const bool sameMemory = r2.handle().address() == firstFrame;
    runner->StartRoutine(std::move(r2));
    runner->StopRoutine(first);
    EXPECT_FALSE(wl.expired()) << (sameMemory ? "stopped by a stale id (frame memory reused)" : "stopped by a stale id");
    EXPECT_EQ(engine.routines().runningCount(), 1u);
}

TEST_F(RoutineTest, SubRoutinesRunInlineAndLongChainsOfInstantChildrenDoNotOverflow) {
    std::vector<int> order;
    auto child = [](std::vector<int>* o, int v, bool wait) -> Routine {
        o->push_back(v);
        if (wait) co_await NextFrame{};
        o->push_back(-v);
    };
    // This one does capture child by reference, which works because both lambdas live until the
    // test ends.
    auto parent = [&](std::vector<int>* o) -> Routine {
        co_await child(o, 1, true);
        // These children finish without waiting. If each one resumed the parent through a nested
        // call, the stack would grow with every turn of the loop.
        for (int i = 0; i < 200000; ++i) co_await child(o, 2, false);
        o->push_back(99);
    };
    runner->StartRoutine(parent(&order));
    EXPECT_EQ(order, (std::vector<int>{1}));
    Frame();
    // 1 and -1 from the waiting child, 2 and -2 from each of 200000 instant ones, then 99.
    ASSERT_EQ(order.size(), 2u + 400000u + 1u);
    EXPECT_EQ(order[1], -1);
    EXPECT_EQ(order.back(), 99);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartOthers) {
    int after = 0;
    auto self = [](RoutineRunner* r, int* a) -> Routine {
        co_await NextFrame{};
        // The routine is running here, and destroying a coroutine that is not suspended is
        // undefined, so its frame has to last until the next co_await.
        r->StopRoutine(std::string("self"));
        co_await NextFrame{};
        ++*a;  // never reached
    };
    runner->StartRoutine(self(runner, &after), "self");
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedWithItsNameAndOwnerAndEndsTheRun) {
    LogCapture logs;
    auto bad = [](bool wait) -> Routine {
        if (wait) co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    runner->StartRoutine(bad(true), "bad");
    EXPECT_THROW(Frame(), RunAborted);
    ASSERT_EQ(logs.Count(LogLevel::Error), 1);
    EXPECT_EQ(logs.lines()[0].text, "routine bad of RoutineRunner on \"runner\" failed: boom");
    EXPECT_EQ(engine.routines().runningCount(), 0u);
    // Failing before its first wait: inside StartRoutine.
    logs.Clear();
    // The first stretch runs inline, so the failure reaches the caller of StartRoutine and not a
    // later frame.
    EXPECT_THROW(runner->StartRoutine(bad(false)), RunAborted);
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "routine (unnamed) of RoutineRunner on \"runner\" failed: boom"));
}

}  // namespace
