/*
 * Advances the running tweens once per frame and carries out the calls made on their handles.
 * OnTweens passes each due record to Step, which uses up the delay, begins the track, and then
 * either writes an intermediate value or hands over to Finish. A handle holds only an id, looked
 * up again on every call, so one that outlives its tween finds nothing. Dropping a tween removes
 * its id at once, but the record itself stays until the end of a pass, because code further up the
 * call stack may still be using it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"

namespace ink {

BlockPool& TweenMemory() {
    // Never destroyed: tweens held by other statics may go after the end of main.
    static BlockPool* pool = new BlockPool();
    return *pool;
}

// Derived tracks inherit this operator, so size is that of the concrete track.
void* TweenTrack::operator new(std::size_t size) {
    if (void* p = TweenMemory().Allocate(size, alignof(std::max_align_t))) return p;
    throw std::bad_alloc();
}
void TweenTrack::operator delete(void* p) noexcept { TweenMemory().Free(p); }

void* TweenManager::Record::operator new(std::size_t size) {
    if (void* p = TweenMemory().Allocate(size, alignof(Record))) return p;
    throw std::bad_alloc();
}
void TweenManager::Record::operator delete(void* p) noexcept { TweenMemory().Free(p); }

namespace {

// Ids are unique for the whole process, so a handle kept from an earlier Engine
// never finds a tween of a later one.
uint64_t g_nextId = 1;

// Frame times are floats summed in double; this absorbs their rounding so that
// ten 0.1 s frames complete a 1 s tween.
constexpr double kEndEpsilon = 1e-6;

}  // namespace

TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Get() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->System<TweenManager>() : nullptr;
}

TweenManager* TweenManager::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<TweenManager>() : nullptr;
}

Tween TweenManager::Add(std::unique_ptr<TweenTrack> track, float duration, TweenGuard guard) {
    auto r = std::make_unique<Record>();
    r->id = g_nextId++;
    r->track = std::move(track);
    r->guard = std::move(guard);
    // A NaN or infinite duration also becomes 0, so such a tween completes on its first step.
    r->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    r->createdInFrame = Time::frameSerial();
    // The map's raw pointer stays valid when records_ grows, since the vector moves only the
    // owning pointers and not the records.
    byId_[r->id] = r.get();
    Tween handle(r->id);
    records_.push_back(std::move(r));
    return handle;
}

TweenManager::Record* TweenManager::Lookup(uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void TweenManager::OnTweens() {
    const int64_t frame = Time::frameSerial();
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Only the records that existed when the pass began; later ones wait a frame.
    const size_t n = records_.size();
    // Walks by index because a callback that adds a tween may reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        Record& r = *records_[i];
        if (r.dead || r.createdInFrame == frame) continue;
        Step(r, r.unscaled ? unscaled : scaled);
    }
    records_.erase(std::remove_if(records_.begin(), records_.end(), [](const auto& r) { return r->dead; }),
                   records_.end());
}

void TweenManager::Drop(Record& r) {
    r.dead = true;
    byId_.erase(r.id);
}

void TweenManager::RunUpdate(Record& r) {
    if (!r.onUpdate) return;
    // The callback may replace itself through the handle; run a moved-out copy.
    auto callback = std::move(r.onUpdate);
    r.onUpdate = nullptr;
    callback();
    // Put back unless the callback installed another one or killed the tween.
    if (!r.onUpdate && !r.dead) r.onUpdate = std::move(callback);
}

void TweenManager::Step(Record& r, double dt) {
    // Tested before the time, so a tween whose target is gone is dropped even while its clock
    // stands still.
    if (!r.guard.alive()) {
        Drop(r);
        return;
    }
    if (!(dt > 0)) return;
    if (r.delayLeft > 0) {
        // A 0.25 s delay in 0.1 s frames leaves 0.15, then 0.05; the third frame ends it and plays
        // the remaining 0.05 s.
        if (dt + kEndEpsilon < r.delayLeft) {
            r.delayLeft -= dt;
            return;
        }
        dt = std::max(0.0, dt - r.delayLeft);
        r.delayLeft = 0;
    }
    if (!r.started) {
        // From here on SetUpdate, SetDelay and SetLoops have no effect on this tween.
        r.started = true;
        r.track->Begin();
    }
    r.elapsed += dt;
    const double d = r.duration;
    // elapsed runs on across passes, so 3 loops of 1 s end at 3 s. A zero duration ends here even
    // when looping for ever, which also keeps the divisions below from dividing by zero.
    if (d <= 0 || (r.loops >= 0 && r.elapsed + kEndEpsilon >= d * r.loops)) {
        Finish(r, true);
        return;
    }
    // With d = 2 and elapsed = 3.5, pass is 1 and p is 0.75; a yoyo runs odd passes backwards and
    // uses 0.25.
    double pass = std::floor(r.elapsed / d);
    double p = r.elapsed / d - pass;
    if (r.loopType == LoopType::Yoyo && static_cast<int64_t>(pass) % 2 == 1) p = 1 - p;
    ApplyAt(r, p);
    RunUpdate(r);
}

void TweenManager::ApplyAt(Record& r, double p) {
    float fp = static_cast<float>(p);
    // Easing comes after the yoyo mirroring, so a backward pass retraces the forward curve in
    // reverse.
    r.track->Apply(r.curve ? r.curve(fp) : EaseValue(r.ease, fp));
}

void TweenManager::Finish(Record& r, bool withUpdate) {
    Drop(r);  // first, so the callbacks see the tween as finished
    // Kill(true) may come before the tween has played, yet the final write can depend on what
    // Begin reads: a shake's End returns to the position recorded there.
    if (!r.started) {
        r.started = true;
        r.track->Begin();
    }
    // A yoyo with an even number of passes ends where it began.
    if (r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0)
        ApplyAt(r, 0);
    else
        r.track->End();
    if (withUpdate && r.onUpdate) {
        auto update = std::move(r.onUpdate);
        update();
    }
    if (r.onComplete) {
        auto complete = std::move(r.onComplete);
        complete();
    }
    // Frees whatever an OnUpdate skipped by Kill(true) had captured, without waiting for the
    // record to be erased.
    r.onUpdate = nullptr;
}

// --- the handle ---------------------------------------------------------------

namespace {
template <class F>
void WithRecord(uint64_t id, F&& f) {
    // Uses Find rather than Get, so a call on an old handle never creates a manager.
    if (!id) return;
    if (TweenManager* m = TweenManager::Find()) f(*m, id);
}
}  // namespace

bool Tween::IsActive() const {
    TweenManager* m = id_ ? TweenManager::Find() : nullptr;
    return m && m->Lookup(id_) != nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        if (auto* r = m.Lookup(id)) {
            r->ease = ease;
            // ApplyAt prefers a custom curve, so it must be cleared for the named ease to take
            // effect.
            r->curve = nullptr;
        }
    });
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        if (auto* r = m.Lookup(id)) r->curve = std::move(curve);
    });
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        if (auto* r = m.Lookup(id); r && !r->started) r->unscaled = unscaled;
    });
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        // Replaces the delay still left rather than adding to it.
        if (auto* r = m.Lookup(id); r && !r->started) r->delayLeft = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    });
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        if (auto* r = m.Lookup(id); r && !r->started) {
            // 0 becomes a single pass, and any negative count repeats for ever.
            r->loops = loops < 0 ? -1 : std::max(loops, 1);
            r->loopType = type;
        }
    });
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        if (auto* r = m.Lookup(id)) r->onUpdate = std::move(callback);
    });
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        if (auto* r = m.Lookup(id)) r->onComplete = std::move(callback);
    });
    return *this;
}

void Tween::Kill(bool complete) {
    WithRecord(id_, [&](TweenManager& m, uint64_t id) {
        TweenManager::Record* r = m.Lookup(id);
        if (!r) return;
        // Finish runs right here, so OnComplete has returned before Kill does.
        if (complete && r->guard.alive())
            m.Finish(*r, false);
        else
            m.Drop(*r);
    });
}

}  // namespace ink
