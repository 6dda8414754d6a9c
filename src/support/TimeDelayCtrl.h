#pragma once
// Per-frame countdowns on a scene-component singleton. Entries are kept and
// reused, never removed, so a pointer from AddDelay stays valid for the run.
#include <functional>
#include <memory>
#include <vector>

#include "src/framework/SingletonMonoBehavior.h"
#include "src/support/TimeDelayProxy.h"

class TimeDelayCtrl : public SingletonMonoBehavior<TimeDelayCtrl> {
public:
    static constexpr const char* kClassName = "TimeDelayCtrl";

    // The first idle entry, else a new one appended.
    TimeDelayProxy* GetDelay();
    // Arms an entry: `action` runs once `time` seconds of scaled time have passed.
    TimeDelayProxy* AddDelay(float time, std::function<void()> action);
    void StopDelay(TimeDelayProxy* delay) {
        if (delay) delay->Stop();
    }

    // Advances every entry by index; entries added meanwhile are advanced too.
    void Update() override;

    const std::vector<std::unique_ptr<TimeDelayProxy>>& delayList() const { return delayList_; }

private:
    std::vector<std::unique_ptr<TimeDelayProxy>> delayList_;
};
