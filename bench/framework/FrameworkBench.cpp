// Costs of the framework's hot paths: a post on the message bus (which must not
// allocate once warmed up), reuse of a pooled object, and resuming routines.
//   build-*/bench/bench_framework [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include "../common/AllocationCounter.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "src/framework/CoDelegator.h"
#include "src/framework/Send.h"
#include "src/support/SceneObjectPool.h"

namespace {

struct Handler : MsgReceiver {
    long long sum = 0;
    void OnAddSoldierCreatePos(MsgArgs args) { sum += ArgInt(args, 1); }
};

// A post of AddSoldierCreatePos [vector, int] to 8 handlers.
void BM_PostToEightHandlers(benchmark::State& state) {
    static Handler handlers[8];
    for (Handler& h : handlers)
        Send::RegisterMsg(SendType::AddSoldierCreatePos,
                          BroadcastCallBack::Of<&Handler::OnAddSoldierCreatePos>(&h));
    const ink::Vec3 point(1, 0, 2);
    Send::SendMsg(SendType::AddSoldierCreatePos, {MsgArg{point}, MsgArg{0}});  // warms the snapshot storage
    int32_t n = 0;
    const long long before = AllocationCount();
    for (auto _ : state) Send::SendMsg(SendType::AddSoldierCreatePos, {MsgArg{point}, MsgArg{++n}});
    const long long allocations = AllocationCount() - before;
    state.counters["allocs_per_post"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(handlers[0].sum);
    for (Handler& h : handlers)
        Send::UnregisterMsg(SendType::AddSoldierCreatePos,
                            BroadcastCallBack::Of<&Handler::OnAddSoldierCreatePos>(&h));
    if (allocations != 0) state.SkipWithError("a post allocated");
}
BENCHMARK(BM_PostToEightHandlers);

// CreateObject of a key whose list holds free objects (the first free one is
// found after `range(0)` active ones), then its return.
void BM_PoolReuse(benchmark::State& state) {
    ink::Engine engine;
    auto prefab = ink::Resources::PrefabFromJson({{"kind", "prefab"}, {"name", "Soldier"}}, "bench");
    SceneObjectPool* pool = SceneObjectPool::Instance();
    const int active = static_cast<int>(state.range(0));
    for (int i = 0; i <= active; ++i) pool->CreateObject("Soldier", prefab, ink::Vec3(), ink::math::Identity());
    pool->CollectObject(pool->ObjectsOf("Soldier").back());
    const long long before = AllocationCount();
    for (auto _ : state) {
        ink::GameObject* go = pool->CreateObject("Soldier", prefab, ink::Vec3(1, 0, 1), ink::math::Identity());
        pool->CollectObject(go);
    }
    state.counters["allocs_per_reuse"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PoolReuse)->Arg(0)->Arg(100);

// One frame resuming `range(0)` routines that wait a frame each time.
void BM_RoutineResumption(benchmark::State& state) {
    ink::Engine engine;
    const int count = static_cast<int>(state.range(0));
    long long resumed = 0;
    for (int i = 0; i < count; ++i)
        CoDelegator::StartRoutine([](long long* counter) -> ink::Routine {
            for (;;) {
                ++*counter;
                co_await ink::NextFrame{};
            }
        }(&resumed));
    for (auto _ : state) engine.RunFrame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
    benchmark::DoNotOptimize(resumed);
}
BENCHMARK(BM_RoutineResumption)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
