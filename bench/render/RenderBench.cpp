// Frame cost of the synthetic battle scene (2,000 soldiers of 6 rigid parts, 70
// enemies, the level, lines, effects and the HUD) at 540 x 960: the whole frame
// through the GL device and the swap (software GL here), and the CPU-only part
// (gathering and batching). Counters report the draw calls of one frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/render/SyntheticScene.h"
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
        float t = 0;
        for (int warm = 0; warm < 3; ++warm) {
            engine.RunFrame(1.0f / 60);
            ink::Window::Present();
        }
        for (auto _ : state) {
            t += 1.0f / 60;
            inkbench::AnimateSyntheticScene(scene, t);
            engine.RunFrame(1.0f / 60);
            ink::Window::Present();
        }
        FrameCounters(state, engine.System<ink::RenderSystem>().stats());
    }
    ink::Window::Close();
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
