// A stress battle on the real game code: the whole game booted headless (no
// rendering) on level layout 1 with 70 enemies a phase, N soldiers added in a
// block between the king and the wave, then simulated frame by frame with
// physics, navigation, animation, routines and tweens on. Soldiers search and
// fight the enemies; every enemy killed is replaced by a new one from the birth
// range, so the battle keeps its 70 enemies while it is measured.
//
// Battle/N: the army as placed, dwindling as it fights; the enemies are topped
// up between the measured frames. BattleSteady/N: a battle of constant size,
// the fallen soldiers replaced too, and every new fighter made inside the frame
// it joins, as the game's own waves and strokes make theirs; measured after 30 s.
//
//   build/release/bench/bench_battle [--benchmark_filter=Battle/500]
//
// Counters: ms per simulated frame (median and 90th percentile over the
// measured frames, wall time; cpu_ms_median: the thread's CPU time), heap
// allocations per frame (median, and zero_alloc_frames: the share of frames
// that allocated nothing), and the soldiers alive when the measurement starts
// and ends, and the enemies at the end.
//
// A heap allocation is an operator new or a block Bullet's pool had to take
// from the heap (engine/physics/BulletMemory.h). Bullet's requests served from
// the blocks its pool kept (the fallen fighters' bodies, shapes and joints
// made again) are not: bullet_pooled_mean counts them per frame. So a
// frame is free of heap allocations once the battle has reached its peak of
// Bullet memory; a frame that goes past it (more ragdolls at once than ever
// before) still takes new blocks and counts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "../physics/AllocationCounter.h"
#include "app/GameSession.h"
#include "engine/store/Store.h"
#include "src/framework/GameStateMgr.h"
#include "src/framework/Send.h"
#include "src/game/army/SoldierMgr.h"
#include "src/game/opposition/EnemyMgr.h"

namespace {

// Enemies wake after 2 s. The kill rate still climbs after 11 s, so the blood
// pool (a puff stays 10 s) and the fallen lying about still grow for a while:
// Battle/N measures a battle on its way to its peak.
constexpr int kWarmupFrames = 660;
constexpr int kMeasuredFrames = 600;  // 10 s of game time
// With the army kept whole the fight's pace holds, so the blood of the last
// 10 s and the fallen lying about stop growing once it has run for a while:
// 30 s here.
constexpr int kSteadyWarmupFrames = 1800;
constexpr int kLevelCounter = 13;     // 70 enemies a phase

// Keeps the wave at full strength: one new enemy for every one killed.
struct Replenisher : MsgReceiver {
    void OnEnemyDown() { ++pending; }
    void Refill() {
        for (; pending > 0; --pending) EnemyMgr::Instance().CreateOneEnemy();
    }
    int pending = 0;
};

// CPU time of this thread: on a shared machine a pinned core is also given to
// others, which wall time counts and this does not.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * (v.size() - 1))];
}

// Battle/N: the army as placed, falling as the fight goes on. BattleSteady/N:
// the army kept at N too (below).
void RunBattle(benchmark::State& state, bool steadyArmy) {
    const int soldiers = static_cast<int>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ink-bench-battle-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ink::Store::Open(dir);
    ink::Store::SetInt("LEVEL", 1);
    ink::Store::SetInt("LogLevel", kLevelCounter);
    ink::Store::Close();

    std::vector<double> ms, cpuMs;
    std::vector<double> allocs, pooled;
    int startSoldiers = 0, aliveSoldiers = 0, aliveEnemies = 0, added = 0;
    {
        inkapp::GameSession session;
        inkapp::SessionOptions options;
        options.assets = INK_BENCH_ASSETS;
        options.dataDir = dir;
        options.seed = 7;
        std::string error;
        if (!session.Boot(options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        session.StepFrames(1);  // start-up
        GameStateMgr::Instance().SwitchState(GameState::Battle);
        Send::SendMsg(SendType::ClearPoint);  // no gates: the army keeps its size

        static Replenisher replenisher;
        replenisher.pending = 0;
        Send::RegisterMsg(SendType::EnemyDown, BroadcastCallBack::Of<&Replenisher::OnEnemyDown>(&replenisher));

        // The army in blocks of ten in front of the king, searching at once.
        const int perRow = 10;
        int made = 0;
        for (int row = 0; made < soldiers; ++row)
            for (int col = 0; col < perRow && made < soldiers; ++col, made += 10) {
                const ink::Vec3 p(-3.15f + 0.7f * col, 2.2f, -16.0f - 0.7f * (row % 12));
                Send::SendMsg(SendType::Plus, {MsgArg{std::min(10, soldiers - made)}, MsgArg{p}});
            }

        // BattleSteady: the fallen replaced by as many new soldiers at the back
        // of the block, so the fight keeps its size and the effect pools and
        // the ragdolls lying about reach the level the battle holds. Its new
        // fighters, enemies too, are made inside the measured frame.
        auto topUpArmy = [&] {
            const int missing = soldiers - static_cast<int>(SoldierMgr::Instance().ItemList().size());
            if (!steadyArmy || missing < 10) return;
            Send::SendMsg(SendType::Plus, {MsgArg{missing}, MsgArg{ink::Vec3(0.0f, 2.2f, -24.0f)}});
            added += missing;
        };
        const int warmup = steadyArmy ? kSteadyWarmupFrames : kWarmupFrames;
        for (int i = 0; i < warmup; ++i) {
            session.StepFrames(1);
            replenisher.Refill();
            topUpArmy();
        }
        added = 0;
        startSoldiers = static_cast<int>(SoldierMgr::Instance().ItemList().size());
        // Room for every frame up front, so the bench's own bookkeeping never
        // counts as a frame's allocation.
        for (auto* v : {&ms, &cpuMs, &allocs, &pooled}) v->reserve(kMeasuredFrames);
        for (auto _ : state) {
            for (int i = 0; i < kMeasuredFrames; ++i) {
                const long long a0 = HeapAllocationCount();
                const long long b0 = BulletPooledCount();
                const double c0 = ThreadCpuMs();
                const auto t0 = std::chrono::steady_clock::now();
                if (steadyArmy) {  // the new fighters are made in the frame they join, as the game's own are
                    replenisher.Refill();
                    topUpArmy();
                }
                session.StepFrames(1);
                const auto t1 = std::chrono::steady_clock::now();
                const double c1 = ThreadCpuMs();
                const long long a1 = HeapAllocationCount(), b1 = BulletPooledCount();
                cpuMs.push_back(c1 - c0);
                allocs.push_back(static_cast<double>(a1 - a0));
                pooled.push_back(static_cast<double>(b1 - b0));
                ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                if (!steadyArmy) replenisher.Refill();  // outside the timed frame: the bench's own top-up
            }
        }
        aliveSoldiers = static_cast<int>(SoldierMgr::Instance().ItemList().size());
        aliveEnemies = static_cast<int>(EnemyMgr::Instance().ItemList().size());
        Send::UnregisterMsg(SendType::EnemyDown, BroadcastCallBack::Of<&Replenisher::OnEnemyDown>(&replenisher));
        GameStateMgr::Instance().SwitchState(GameState::None);
    }
    std::filesystem::remove_all(dir);

    const double zeroShare =
        static_cast<double>(std::count(allocs.begin(), allocs.end(), 0.0)) / static_cast<double>(allocs.size());
    state.counters["ms_median"] = Percentile(ms, 0.5);
    state.counters["ms_p90"] = Percentile(ms, 0.9);
    state.counters["cpu_ms_median"] = Percentile(cpuMs, 0.5);
    state.counters["allocs_median"] = Percentile(allocs, 0.5);
    state.counters["zero_alloc_frames"] = zeroShare;
    double pooledSum = 0;
    for (double p : pooled) pooledSum += p;
    state.counters["bullet_pooled_mean"] = pooledSum / static_cast<double>(pooled.size());
    state.counters["soldiers_start"] = startSoldiers;
    state.counters["soldiers_end"] = aliveSoldiers;
    state.counters["enemies_end"] = aliveEnemies;
    if (steadyArmy) state.counters["soldiers_added"] = added;
}

void BM_Battle(benchmark::State& state) { RunBattle(state, false); }
void BM_BattleSteady(benchmark::State& state) { RunBattle(state, true); }
BENCHMARK(BM_Battle)->Name("Battle")->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_BattleSteady)
    ->Name("BattleSteady")
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
