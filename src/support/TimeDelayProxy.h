#pragma once
// One countdown entry, advanced by TimeDelayCtrl once a frame by the scaled
// frame time. An entry without an action is idle and can be handed out again.
#include <functional>

class TimeDelayProxy {
public:
    float curTime = 0;  // seconds counted so far
    float maxTime = 0;  // seconds to count
    std::function<void()> action;

    bool idle() const { return !action; }

    void SetData(float time, std::function<void()> newAction) {
        curTime = 0;
        maxTime = time;
        action = std::move(newAction);
    }
    // When the time is up: invokes the action, then clears it and the count, in
    // that order, so an action that re-arms its own entry is cancelled again.
    void m_Update(float deltaTime);
    void Stop() {
        action = nullptr;
        curTime = 0;
    }
};
