/*
 * Keeps a growing list of countdowns, reusing idle ones first; entries are allocated one by one,
 * so their addresses survive a reallocation of the vector.
 */
#include "src/support/TimeDelayCtrl.h"

#include "engine/time/Time.h"

TimeDelayProxy* TimeDelayCtrl::GetDelay() {
    for (auto& d : delayList_)
        if (d->idle()) return d.get();
    delayList_.push_back(std::make_unique<TimeDelayProxy>());
    return delayList_.back().get();
}

TimeDelayProxy* TimeDelayCtrl::AddDelay(float time, std::function<void()> action) {
    TimeDelayProxy* d = GetDelay();
    d->SetData(time, std::move(action));
    return d;
}

void TimeDelayCtrl::Update() {
    // An action may call AddDelay and grow the vector, which would invalidate the iterators of a
    // range loop.
    for (size_t i = 0; i < delayList_.size(); ++i) delayList_[i]->m_Update(ink::Time::deltaTime());
}
