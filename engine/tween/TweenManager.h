#pragma once
// Runs every tween of the current Engine in its tween stage (after routines,
// before animators). Reach it through Engine::Current().System<TweenManager>();
// the creators in Tweens.h do that for you.
//
// Timing contract:
// - A tween advances by the scaled frame time (or the unscaled one, SetUpdate
//   (true)) of every frame after the one it was created in: a tween made during
//   a frame does not move in that frame, one made between frames moves in the
//   next. A 1 s tween stepped in 0.1 s frames has not completed after 9 frames
//   and has after 10.
// - It begins playing, and reads its start values, once its delay is used up;
//   time left over from the frame that ends the delay counts as playing time.
// - A frame with no time on the tween's clock (time scale 0 for a scaled tween)
//   does not advance it and runs none of its callbacks.
// - On the last frame the exact end value is written, OnUpdate runs, then
//   OnComplete. Callbacks may start and kill tweens; tweens started during the
//   pass first move on the next frame.
// - Before every step the tween's target is checked; once it is gone the tween
//   ends silently (no write, no callback).
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTrack.h"

namespace ink {

class TweenManager : public EngineSystem {
public:
    TweenManager() = default;
    ~TweenManager() override;

    // The current Engine's manager, created on first use; nullptr without an Engine.
    static TweenManager* Get();
    // The current Engine's manager if it exists yet.
    static TweenManager* Find();

    // Starts a tween of `duration` seconds over `track`, guarded by `guard`, with
    // the default ease. A zero or negative duration completes on the first step.
    Tween Add(std::unique_ptr<TweenTrack> track, float duration, TweenGuard guard);

    void OnTweens() override;

    // Tweens still running.
    size_t activeCount() const { return byId_.size(); }

private:
    friend class Tween;
    struct Record {
        static void* operator new(std::size_t size);
        static void operator delete(void* p) noexcept;
        uint64_t id = 0;
        std::unique_ptr<TweenTrack> track;
        TweenGuard guard;
        float duration = 0;
        double delayLeft = 0;
        double elapsed = 0;  // playing time since the tween began
        Ease ease = kDefaultEase;
        std::function<float(float)> curve;  // overrides `ease` when set
        bool unscaled = false;
        int loops = 1;  // -1: for ever
        LoopType loopType = LoopType::Restart;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        int64_t createdInFrame = 0;  // Time::frameSerial() at creation
        bool started = false;
        bool dead = false;
    };

    Record* Lookup(uint64_t id);
    void Step(Record& r, double dt);
    // Writes the value at linear progress p of the current pass.
    void ApplyAt(Record& r, double p);
    // Ends `r`: writes its final value, runs OnUpdate (when `withUpdate`) and OnComplete.
    void Finish(Record& r, bool withUpdate);
    void Drop(Record& r);
    void RunUpdate(Record& r);

    // Records stay where they are until the end of a pass (callbacks may add to
    // the list while the pass walks it); dead ones are removed then.
    std::vector<std::unique_ptr<Record>> records_;
    using IdMap = std::unordered_map<uint64_t, Record*, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                     BlockPoolAllocator<std::pair<const uint64_t, Record*>>>;
    IdMap byId_{IdMap::allocator_type(TweenMemory())};
};

}  // namespace ink
