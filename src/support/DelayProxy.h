#pragma once
// Delayed actions. Each returns a routine for the routine runner:
//
//   CoDelegator::StartRoutine(DelayProxy::Instance().CoDelay([view] { view->Hide(); }, 0.4f));
//
// The wait is in scaled game time (frozen while the time scale is 0) and always
// ends on a later frame: a delay of 0 runs on the next frame, never inside the
// call that starts it. There is no handle to cancel a delay; an action runs
// even when whoever scheduled it has been cleared meanwhile, so it captures
// shared_ptrs or handles, never raw pointers to views. A routine runs once; it
// cannot be restarted.
#include <concepts>
#include <functional>
#include <type_traits>

#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "src/framework/Singleton.h"

class DelayProxy : public Singleton<DelayProxy> {
public:
    static constexpr const char* kClassName = "DelayProxy";

    // Waits `time` seconds, then invokes `action` once (it must be set).
    ink::Routine CoDelay(std::function<void()> action, float time);
    // The same for any callable, kept in the routine's own frame (no separate
    // allocation for what it captures).
    template <class F>
        requires std::invocable<F&> && (!std::same_as<std::decay_t<F>, std::function<void()>>)
    ink::Routine CoDelay(F action, float time) {
        co_await ink::WaitSeconds{time};
        action();
    }
    // Waits `time` seconds, then returns `go` to the object pool (deactivates it);
    // nothing when the object has been destroyed meanwhile.
    ink::Routine DelayHide(ink::Ref<ink::GameObject> go, float time);
};
