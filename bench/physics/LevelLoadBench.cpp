// A level load of the whole game, headless on the real assets: the previous
// level cleared, the next layout instantiated under the environment, the
// navigation mesh made, the per-level managers refreshed (LevelMgr::OnLevelUp,
// which steps through the three layouts in turn), and the frame after it, in
// which the old layout is destroyed.
//
//   bench_level
// The timed figure is a load of a layout seen before, whose navigation mesh is
// reused. Counters: meshBuildMs, the mesh build of the first load at start-up
// (what every load would cost more without the reuse); nextFrameMs, the frame
// after a load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/GameSession.h"
#include "engine/nav/NavMesh.h"
#include "src/game/level/LevelMgr.h"

namespace {

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void LevelLoad(benchmark::State& state) {
    const auto dataDir = std::filesystem::temp_directory_path() / ("inklegion-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    double buildMs = 0, nextFrame = 0;
    long loads = 0;
    {
        inkapp::GameSession session;
        inkapp::SessionOptions options;
        options.assets = INK_BENCH_ASSETS;
        options.dataDir = dataDir;
        std::string error;
        if (!session.Boot(options, error)) {
            state.SkipWithError(("boot failed: " + error).c_str());
            return;
        }
        session.StepFrames(5);
        LevelMgr& levels = LevelMgr::Instance();
        if (!levels.CurLevelInfo()) {
            state.SkipWithError("no level was loaded at start-up");
            return;
        }
        // The start-up load built the mesh; without reuse every load would pay that again.
        buildMs = ink::NavMesh::lastBuildReused() ? 0 : ink::NavMesh::lastBuildMilliseconds();
        for (int i = 0; i < LevelMgr::MAX_LEVEL; ++i) {  // every layout once
            levels.OnLevelUp();
            session.Step();
        }
        for (auto _ : state) {
            levels.OnLevelUp();
            state.PauseTiming();
            if (!ink::NavMesh::lastBuildReused()) state.SkipWithError("a layout seen before built its mesh again");
            const auto start = std::chrono::steady_clock::now();
            session.Step();
            nextFrame += Ms(std::chrono::steady_clock::now() - start);
            ++loads;
            state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(dataDir);
    state.counters["meshBuildMs"] = buildMs;
    state.counters["nextFrameMs"] = loads ? nextFrame / static_cast<double>(loads) : 0;
}

}  // namespace

BENCHMARK(LevelLoad)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
