// Building the navigation mesh of a level-sized scene: a 60 x 120 m floor, side
// walls, a row of houses behind a wall with a door gap, and 20 scattered
// obstacles, the static geometry a level load builds from.
//
//   bench_physics --benchmark_filter=NavMeshBuild
#include <benchmark/benchmark.h>

#include <random>

#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

using namespace ink;

void Block(const Vec3& centre, const Vec3& size, float yaw = 0) {
    GameObject* go = GameObject::Create("block");
    go->transform().SetPosition(centre);
    go->transform().SetRotation(math::Euler(0, yaw, 0));
    go->AddComponent<BoxCollider>()->SetSize(size);
}

void NavMeshBuild(benchmark::State& state) {
    Engine engine;
    Block(Vec3(0, -0.5f, 50), Vec3(60, 1, 120));                       // floor, top at y = 0
    Block(Vec3(-30.5f, 1.5f, 50), Vec3(1, 3, 120));                    // side walls
    Block(Vec3(30.5f, 1.5f, 50), Vec3(1, 3, 120));
    Block(Vec3(-17, 1.5f, 90), Vec3(26, 3, 1));                        // the wall with the door gap
    Block(Vec3(17, 1.5f, 90), Vec3(26, 3, 1));
    for (int i = 0; i < 6; ++i) Block(Vec3(-25 + 10.0f * i, 2, 100), Vec3(6, 4, 5), 180);  // houses
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-26, 26), z(-5, 85), s(0.5f, 3), yaw(0, 90);
    for (int i = 0; i < 20; ++i) Block(Vec3(x(rng), 0.75f, z(rng)), Vec3(s(rng), 1.5f, s(rng)), yaw(rng));
    for (auto _ : state) {
        if (!NavMesh::Build()) state.SkipWithError("the build failed");
    }
}

}  // namespace

BENCHMARK(NavMeshBuild)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
