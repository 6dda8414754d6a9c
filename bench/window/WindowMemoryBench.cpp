// The game in a window (SDL's offscreen driver without a display) runs frame
// after frame as the window runner does; "rss_growth_mb" is how much the process
// grew over the last 600 of 900 frames, and stays near 0 when nothing
// accumulates (a driver that lets frames queue up without bound grew by
// hundreds of MB here).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace {

size_t ResidentKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    size_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %zu kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

void BM_WindowedRunMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (!ink::Window::Open({}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto data = std::filesystem::temp_directory_path() / ("ink-bench-window-" + std::to_string(::getpid()));
    {
        inkapp::SessionOptions options;
        options.assets = INK_BENCH_ASSETS;
        options.dataDir = data;
        options.headless = false;
        inkapp::GameSession session;
        if (!session.Boot(options, error)) {
            state.SkipWithError(error.c_str());
        } else {
            auto frames = [&](int n) {
                for (int i = 0; i < n; ++i) {
                    ink::Window::PumpEvents();
                    session.Step(inkapp::GameSession::kHeadlessFrameTime);
                    ink::Window::Present();
                }
            };
            for (auto _ : state) {
                frames(300);  // start-up, the first screen, the allocator's arenas settle
                size_t before = ResidentKb();
                frames(600);
                size_t after = ResidentKb();
                state.counters["rss_growth_mb"] = static_cast<double>(after - std::min(before, after)) / 1024;
                state.counters["rss_mb"] = static_cast<double>(after) / 1024;
            }
            session.Finish();
        }
    }
    ink::Window::Close();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_WindowedRunMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
