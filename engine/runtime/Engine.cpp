/*
 * Owns one running game and drives its frames: RunFrame moves the clock, reads input, runs fixed
 * steps, then the world, routine and system stages, and ends with destroys and queued changes. A
 * new Engine becomes the current one and its destructor restores the previous, so nested engines
 * must end in reverse order.
 */
#include "engine/runtime/Engine.h"

#include "engine/core/Memory.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace ink {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine() : previous_(g_engine) {
    g_engine = this;
    Time::Reset();
    Input::Reset();
    world_.MakeCurrent();
    routines_.MakeCurrent();
}

Engine::~Engine() {
    // Runs first so that components hear OnApplicationQuit while routines, systems and world still
    // exist.
    Quit();
    routines_.Clear();
    // World and systems are destroyed by member order; the world goes first.
    g_engine = previous_;
}

Engine& Engine::Current() { return *g_engine; }
Engine* Engine::CurrentOrNull() { return g_engine; }

void Engine::AtDestroyPoint(std::function<void()> change) {
    if (!inFrame_) {
        change();
        return;
    }
    atDestroyPoint_.push_back(std::move(change));
}

void Engine::ReleaseIdleMemory() {
    AtDestroyPoint([this] {
        for (auto& s : systems_) s.system->ReleaseIdleMemory();
        world_.ReleaseIdleMemory();
        Object::ReleaseIdleSlots();
        ReturnFreeMemory();
    });
}

void Engine::RunFrame(float unscaledDt) {
    // Clears the flag even if a pass throws; left set, it would make AtDestroyPoint queue changes
    // outside a frame.
    struct FrameFlag {
        bool& flag;
        ~FrameFlag() { flag = false; }
    } frameFlag{inFrame_};
    inFrame_ = true;
    Time::BeginFrame(unscaledDt);
    if (frameBegin_) frameBegin_();
    Input::BeginFrame();
    // Index loops: a system may create another system during its stage.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnInput();

    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    // The tiny tolerance still runs a step that rounding left just short.
    while (fixedAccumulator_ + 1e-9 >= Time::kFixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        ++steps;
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnFixedStep(Time::kFixedDeltaTime);
    }
    // Drops a backlog the cap could not work off. With a step of 0.02 s, a delta of 0.2 runs five
    // steps and discards the other 0.1.
    if (steps == kMaxFixedStepsPerFrame && fixedAccumulator_ > Time::kFixedDeltaTime) fixedAccumulator_ = 0;

    world_.RunStartPass();
    world_.RunUpdatePass();
    routines_.Tick();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnTweens();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnAnimate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnRender();
    world_.FlushDestroyed();
    // By index: a change may ask for another (a new scene's Awake loading one).
    for (size_t i = 0; i < atDestroyPoint_.size(); ++i) {
        // Moved out first, because a change that queues another may reallocate the vector while it
        // runs.
        std::function<void()> change = std::move(atDestroyPoint_[i]);
        change();
        world_.FlushDestroyed();
    }
    atDestroyPoint_.clear();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->OnEndFrame();
    Time::EndFrame();
}

void Engine::ReportApplicationPause(bool paused) {
    if (paused == paused_ || quit_) return;
    paused_ = paused;
    world_.BroadcastApplicationPause(paused);
}

void Engine::Quit() {
    if (quit_) return;
    // Set before the broadcast, so a component calling Quit from OnApplicationQuit does not start
    // it again.
    quit_ = true;
    world_.BroadcastApplicationQuit();
}

}  // namespace ink
