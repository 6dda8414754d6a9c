// One frame of the tween stage with N scale tweens and N/10 shakes running.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace {

void BM_TweenStage(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ink::Engine engine;
    std::vector<ink::GameObject*> objects;
    for (int i = 0; i < n; ++i) objects.push_back(ink::GameObject::Create("soldier"));
    auto restart = [&] {
        for (int i = 0; i < n; ++i) {
            // Long enough that no tween finishes while measured.
            ink::Tweens::Scale(objects[i]->transform(), 0.85f, 1e6f).OnUpdate([] {});
            if (i % 10 == 0) ink::Tweens::ShakePosition(objects[i]->transform(), 1e6f, ink::Vec3(0, 0.5f, 0), 1);
        }
    };
    restart();
    engine.RunFrame(1.0f / 60);  // the tweens begin playing
    auto& manager = engine.System<ink::TweenManager>();
    for (auto _ : state) manager.OnTweens();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(manager.activeCount()));
}
BENCHMARK(BM_TweenStage)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
