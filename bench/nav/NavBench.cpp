// Building the navigation mesh of a level-sized scene (target: 50 ms at most):
// a 60 x 120 ground with 20 houses and walls on it, and a path query across it.
#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"

namespace {

std::vector<ink::NavBox> LevelGeometry() {
    std::vector<ink::NavBox> boxes;
    boxes.push_back({{0, -0.5f, 30}, {60, 1, 120}, {1, 0, 0, 0}});
    ink::Random::InitState(7);
    for (int i = 0; i < 20; ++i) {
        ink::Vec3 c(ink::Random::Range(-25.0f, 25.0f), 1.5f, ink::Random::Range(-25.0f, 85.0f));
        boxes.push_back({c, {ink::Random::Range(2.0f, 6.0f), 3, ink::Random::Range(2.0f, 6.0f)}, {1, 0, 0, 0}});
    }
    return boxes;
}

void BM_NavMeshBuild(benchmark::State& state) {
    auto boxes = LevelGeometry();
    for (auto _ : state) {
        bool ok = ink::NavMesh::BuildFromBoxes(boxes);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["ms"] = ink::NavMesh::lastBuildMilliseconds();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_NavPathAcrossTheLevel(benchmark::State& state) {
    ink::NavMesh::BuildFromBoxes(LevelGeometry());
    std::vector<ink::Vec3> path;
    for (auto _ : state) {
        bool ok = ink::NavMesh::FindPath({-28, 0, -28}, {28, 0, 88}, path);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["corners"] = static_cast<double>(path.size());
}
BENCHMARK(BM_NavPathAcrossTheLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
