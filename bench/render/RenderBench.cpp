// Frame cost of the battle scene at 540 x 960 (2,000 soldiers, 70 enemies, the
// level, lines, effects and the HUD): the whole frame through the GL device and
// the swap (software GL here), built from primitives and from the game's own
// templates, and the CPU-only part (gathering and batching). Counters report the
// draw calls, instances and triangles of one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "bench/render/SyntheticScene.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/runtime/Engine.h"

namespace {

void FrameCounters(benchmark::State& state, const ink::RenderStats& st) {
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = static_cast<double>(st.instances);
    state.counters["triangles"] = static_cast<double>(st.triangles);
}

// CPU time of the calling thread, in ms: software GL shades vertices and sets up
// triangles there, and rasterises on its own threads.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Three warm-up frames, then one timed frame (animate, run, present) per iteration.
template <class Scene>
void TimeFrames(benchmark::State& state, ink::Engine& engine, Scene& scene) {
    float t = 0;
    for (int warm = 0; warm < 3; ++warm) {
        engine.RunFrame(1.0f / 60);
        ink::Window::Present();
        ink::Window::Finish();
    }
    const double cpu0 = ThreadCpuMs();
    for (auto _ : state) {
        t += 1.0f / 60;
        inkbench::AnimateSyntheticScene(scene, t);
        engine.RunFrame(1.0f / 60);
        ink::Window::Present();
        // The swap does not block without a display: wait for the frame's
        // rasterisation so that it is timed and frames do not pile up.
        ink::Window::Finish();
    }
    FrameCounters(state, engine.System<ink::RenderSystem>().stats());
    state.counters["calling_thread_ms"] =
        benchmark::Counter((ThreadCpuMs() - cpu0) / static_cast<double>(state.iterations()));
}

void BM_RenderFrame(benchmark::State& state) {
    std::string error;
    ink::WindowOptions opt;
    opt.vsync = false;  // measure the work, not the display's refresh
    if (!ink::Window::Open(opt, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        ink::Engine engine;
        inkbench::SceneSize size;
        size.soldiers = static_cast<int>(state.range(0));
        auto scene = inkbench::BuildSyntheticScene(size, INK_BENCH_ASSETS);
        TimeFrames(state, engine, scene);
    }
    ink::Window::Close();
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the game's own level and character templates (20 parts a
// figure), while they exist. Argument: soldiers, with 70 enemies; 0 is the level
// and the HUD without figures, -1 the level alone.
void BM_RenderContentFrame(benchmark::State& state) {
    std::string error;
    ink::WindowOptions opt;
    opt.vsync = false;
    if (!ink::Window::Open(opt, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        ink::Engine engine;
        inkbench::SceneSize size;
        size.soldiers = static_cast<int>(state.range(0));
        // 0 soldiers: the level, the HUD and no figures; -1: the level alone.
        if (size.soldiers <= 0) size.enemies = 0;
        size.hud = size.soldiers >= 0;
        size.soldiers = std::max(0, size.soldiers);
        // Templates name components of modules this program does not link.
        ink::Log::SetConsole(false, false);
        auto scene = inkbench::BuildContentScene(size, INK_BENCH_ASSETS);
        ink::Log::SetConsole(true, false);
        if (!scene.camera) {
            state.SkipWithError("the game's content is not there");
        } else {
            TimeFrames(state, engine, scene);
        }
    }
    ink::Window::Close();
}
// CPU time counts every thread, the driver's rasteriser threads too.
BENCHMARK(BM_RenderContentFrame)
    ->Arg(-1)
    ->Arg(0)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same scene without a window: gathering, culling and batching only.
void BM_BuildQueue(benchmark::State& state) {
    ink::Engine engine;
    inkbench::SceneSize size;
    size.soldiers = static_cast<int>(state.range(0));
    auto scene = inkbench::BuildSyntheticScene(size, INK_BENCH_ASSETS);
    engine.RunFrame(1.0f / 60);
    ink::RenderQueue queue;
    auto& rs = engine.System<ink::RenderSystem>();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        inkbench::AnimateSyntheticScene(scene, t);
        rs.BuildQueue(*ink::Camera::main(), queue);
        benchmark::DoNotOptimize(queue.batches().data());
    }
    state.counters["batches"] = static_cast<double>(queue.batches().size() + queue.lines().size() + queue.texts().size());
    state.counters["instances"] = static_cast<double>(queue.instanceCount());
}
BENCHMARK(BM_BuildQueue)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
