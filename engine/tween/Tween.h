#pragma once
// A handle to one running tween. Handles are cheap values; once the tween has
// completed or was killed every call on the handle does nothing and IsActive()
// is false. A default handle refers to no tween.
//
// Settings (ease, delay, loops, clock, callbacks) may be changed until the tween
// begins playing; the ease and callbacks at any time.
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace ink {

enum class LoopType {
    Restart,  // every pass runs from the start value to the end value
    Yoyo,     // passes alternate forwards and backwards
};

class Tween {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : id_(id) {}

    uint64_t id() const { return id_; }
    // Whether this handle was ever given a tween (it may since have finished).
    explicit operator bool() const { return id_ != 0; }
    // Whether the tween is still running (waiting out its delay counts).
    bool IsActive() const;

    Tween& SetEase(Ease ease);
    // A custom curve from linear progress [0, 1] to eased progress (it should map
    // 0 to 0 and 1 to 1; the end value is written exactly either way).
    Tween& SetEase(std::function<float(float)> curve);
    // true: advance by unscaled frame time, so the tween runs while the time scale
    // is 0. false (the default): advance by scaled time, frozen at time scale 0.
    Tween& SetUpdate(bool unscaled);
    // Seconds (on the tween's clock) before it begins playing and reads its start values.
    Tween& SetDelay(float seconds);
    // Number of passes; -1 repeats for ever. Completion comes after the last pass.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs every frame the tween advanced, after the value was written.
    Tween& OnUpdate(std::function<void()> callback);
    // Runs once, after the final value was written and the last OnUpdate ran.
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween. With complete, first writes its final value and runs
    // OnComplete (unless its target is gone). Killing a finished tween does nothing.
    void Kill(bool complete = false);

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    uint64_t id_ = 0;
};

}  // namespace ink
