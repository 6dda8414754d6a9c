/*
 * Both routines suspend before acting and take their arguments by value, so these live in the
 * coroutine frame through the wait.
 */
#include "src/support/DelayProxy.h"

#include "src/support/SceneObjectPool.h"

ink::Routine DelayProxy::CoDelay(std::function<void()> action, float time) {
    co_await ink::WaitSeconds{time};
    action();
}

ink::Routine DelayProxy::DelayHide(ink::Ref<ink::GameObject> go, float time) {
    co_await ink::WaitSeconds{time};
    if (ink::GameObject* obj = go.get()) SceneObjectPool::Instance()->CollectObject(obj);
}
