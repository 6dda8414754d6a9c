#pragma once
// One running game: its world, its routine scheduler, its systems, and the frame
// order shared by windowed and headless runs:
//   input -> physics fixed steps (each followed by its events) -> Start of new
//   components -> Update -> routines -> tweens -> animators -> render -> destroys.
// Systems (physics, tweens, animation, rendering, UI) plug into their stage by
// deriving from EngineSystem; each is created on first use through System<T>().
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/scene/World.h"
#include "engine/time/RoutineScheduler.h"

namespace ink {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After input, before physics (the UI takes presses that land on it here).
    virtual void OnInput() {}
    // One physics step of `dt` seconds, then deliver its events.
    virtual void OnFixedStep(float dt) { (void)dt; }
    virtual void OnTweens() {}
    virtual void OnAnimate() {}
    virtual void OnRender() {}
    // After deferred destroys: the last point of a frame.
    virtual void OnEndFrame() {}
    // A busy stretch is over (Engine::ReleaseIdleMemory): give back the room
    // kept for the largest crowd held so far. What the system holds, and how
    // it behaves afterwards, stay the same.
    virtual void ReleaseIdleMemory() {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    World& world() { return world_; }
    RoutineScheduler& routines() { return routines_; }

    // The system of type T, created on first use (T needs a default constructor).
    template <class T>
    T& System() {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T&>(*s.system);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        systems_.push_back({std::type_index(typeid(T)), std::move(owned)});
        return ref;
    }
    template <class T>
    T* FindSystem() {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // Runs one frame that lasted `unscaledDt` seconds.
    void RunFrame(float unscaledDt);
    // True while RunFrame runs its passes.
    bool inFrame() const { return inFrame_; }
    // Called at the start of every frame, once the frame's clock has moved on and
    // before input is read: where scripted input is fed in, so that what it does
    // carries the number and the time of the frame it happens in.
    void SetFrameBegin(std::function<void()> hook) { frameBegin_ = std::move(hook); }
    // Runs `change` at this frame's destroy point, after the deferred destroys
    // (a scene replacement asked for by a component during a pass). Outside a
    // frame it runs at once.
    void AtDestroyPoint(std::function<void()> change);
    // The game's word that a busy stretch is over (a level ended or a new one
    // was set up): at this frame's destroy point the systems give back the room
    // they kept for the largest crowd they held, and the allocator hands its
    // free pages back to the system. Nothing else changes.
    void ReleaseIdleMemory();
    // Broadcasts OnApplicationQuit once.
    void Quit();
    // The platform's word that the application went to the background or came
    // back: OnApplicationPause reaches every component once per change.
    void ReportApplicationPause(bool paused);
    bool applicationPaused() const { return paused_; }

    static constexpr int kMaxFixedStepsPerFrame = 5;

private:
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    // Declared first so it is destroyed last: components may still talk to systems
    // while the world tears down.
    std::vector<SystemEntry> systems_;
    RoutineScheduler routines_;
    World world_;
    std::vector<std::function<void()>> atDestroyPoint_;
    std::function<void()> frameBegin_;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool paused_ = false;
    bool quit_ = false;
    Engine* previous_ = nullptr;
};

}  // namespace ink
