#include "src/support/TimeDelayProxy.h"

void TimeDelayProxy::m_Update(float deltaTime) {
    if (!action) return;
    curTime += deltaTime;
    if (curTime >= maxTime) {
        // Run a copy: the action may re-arm this entry, which replaces `action`
        // while it runs.
        std::function<void()> running = action;
        running();
        action = nullptr;
        curTime = 0;
    }
}
