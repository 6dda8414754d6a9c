/*
 * Checks three ways of running something later: coroutines from DelayProxy, the ToolMgr callback
 * and the pooled countdowns of TimeDelayCtrl. Time advances only when a test runs frames of 1/60
 * s, so each expectation is a frame count on one side or the other of a deadline. The time scale
 * is set before frames run, which shows whether a delay counts scaled time.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/time/Time.h"
#include "src/framework/CoDelegator.h"
#include "src/support/DelayProxy.h"
#include "src/support/TimeDelayCtrl.h"
#include "src/support/ToolMgr.h"

namespace {
constexpr float kFrame = 1.0f / 60;

struct Delays : ::testing::Test {
    ink::Engine engine;
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.RunFrame(kFrame);
    }
};
}  // namespace

// Even a zero delay must not run inside StartRoutine, so callers can finish their own work first.
// The three further frames show that it does not repeat.
TEST_F(Delays, ADelayOfZeroRunsOnTheNextFrameNeverInsideTheCall) {
    int runs = 0;
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([&] { ++runs; }, 0));
    EXPECT_EQ(runs, 0);
    Run(1);
    EXPECT_EQ(runs, 1);
    Run(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(Delays, ADelayFiresOnTheFirstFrameAtOrPastItsTime) {
    int runs = 0;
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([&] { ++runs; }, 0.4f));
    Run(23);  // 0.383 s
    EXPECT_EQ(runs, 0);
    Run(1);  // 0.4 s
    EXPECT_EQ(runs, 1);
}

// The 60 frames at scale 0 would be a full second, ten times the delay, yet add nothing to it.
// Afterwards 5 frames give 0.083 s, too early, and 7 give 0.117 s, past the 0.1 s.
TEST_F(Delays, ADelayScheduledAtTimeScaleZeroWaitsUntilTimeMovesAgain) {
    ink::Time::SetTimeScale(0);
    int runs = 0, callbacks = 0;
    CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([&] { ++runs; }, 0.1f));
    ToolMgr::DelayCallBack([&] { ++callbacks; }, 0.1f);
    Run(60);
    EXPECT_EQ(runs + callbacks, 0);
    ink::Time::SetTimeScale(1);
    Run(5);
    EXPECT_EQ(runs + callbacks, 0);
    Run(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(Delays, DelayHideDeactivatesItsObjectAndSkipsADestroyedOne) {
    ink::GameObject* a = ink::GameObject::Create("a");
    ink::GameObject* b = ink::GameObject::Create("b");
    CoDelegator::StartRoutine(DelayProxy::Instance().DelayHide(a, 0.05f));
    CoDelegator::StartRoutine(DelayProxy::Instance().DelayHide(b, 0.05f));
    // Destroyed while its delay is pending: the routine still comes due within the four frames and
    // must skip the object.
    ink::Destroy(b);
    Run(4);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(Delays, CountdownsFireOnceAndAnActionThatReArmsItsOwnEntryIsCancelled) {
    TimeDelayCtrl* ctrl = TimeDelayCtrl::Instance();
    int fired = 0, rearmedFired = 0;
    // The action captures this variable by reference because AddDelay returns the entry only after
    // the action is built. It is set long before the first frame can run the action.
    TimeDelayProxy* entry = nullptr;
    entry = ctrl->AddDelay(0.05f, [&] {
        ++fired;
        entry->SetData(0.05f, [&] { ++rearmedFired; });  // cleared again right after
    });
    Run(4);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(entry->idle());
    Run(10);
    EXPECT_EQ(rearmedFired, 0);
    // The idle entry is handed out again; a stopped entry never fires.
    TimeDelayProxy* again = ctrl->AddDelay(0.05f, [&] { ++fired; });
    EXPECT_EQ(again, entry);
    // The first entry is busy again, so a second one has to be made.
    TimeDelayProxy* second = ctrl->AddDelay(0.01f, [&] { ++fired; });
    EXPECT_NE(second, entry);
    ctrl->StopDelay(again);
    Run(10);
    // One from the first countdown and one from the second entry; the stopped one adds nothing.
    EXPECT_EQ(fired, 2);
    // Three AddDelay calls left two entries, since an idle one is reused before the list grows.
    EXPECT_EQ(ctrl->delayList().size(), 2u);
}

TEST_F(Delays, CountdownsFollowTheScaledFrameTime) {
    TimeDelayCtrl* ctrl = TimeDelayCtrl::Instance();
    int fired = 0;
    ctrl->AddDelay(0.05f, [&] { ++fired; });
    ink::Time::SetTimeScale(0);
    Run(30);
    EXPECT_EQ(fired, 0);
    ink::Time::SetTimeScale(1);
    Run(3);
    EXPECT_EQ(fired, 1);
}
