// The crowd workload of the team's crowd-benchmark rules, run on our physics
// layer: N soldiers and 70 enemies, each an upright capsule body (r 0.3, height
// 1) with a trigger sphere (r 1) that reports agent bodies; soldiers walk to
// the nearest enemy at 2 m/s, enemies to the nearest soldier at 1 m/s; an
// enemy body entering a soldier's sphere starts a blow that kills it 60 frames
// later if it is still inside; the dead enemy respawns. Fixed 1/60 s frames,
// physics at 50 Hz; 60 warm-up frames, 600 measured.
//
//   bench_crowd                                  all cases
//   bench_crowd --benchmark_filter='Crowd/2000'  one case (peak memory: run each
//                                                case alone under /usr/bin/time -v)
//
// Cases: Crowd/N follows the rules exactly (bodies keep their height free under
// gravity, standing on the ground). CrowdUpright/N is the same with the height
// frozen as our soldiers have it, which puts the bodies on the layer's upright-
// crowd path. Time: ms per frame (median of 3 runs). Counters over the 600
// frames: kills, blows, triggerEvents (enters + exits), meanOverlaps.
//
// Where our layer differs from the rules: colliders of one body never meet, so
// a sphere does not report its own body. The own body would enter once at the
// start (during warm-up) and never leave: it adds nothing to the event count,
// and meanOverlaps adds it back (N + 70). The sphere sits on a child object of
// the body on its own layer ("Reach"), so that spheres ignore each other and the
// ground through the trigger matrix while the bodies collide with everything.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace {

using namespace ink;

constexpr int kEnemies = 70;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 600;
constexpr int kBlowDelayFrames = 60;
constexpr float kSoldierStep = 2.0f / 60, kEnemyStep = 1.0f / 60;
constexpr int kAgentLayer = 8, kReachLayer = 9;

// std::minstd_rand with uniform(lo, hi) = lo + (hi - lo) * (output / (2^31 - 1)),
// in double, stored as float.
struct Draws {
    std::minstd_rand rng{12345};
    float Uniform(double lo, double hi) {
        return static_cast<float>(lo + (hi - lo) * (static_cast<double>(rng()) / 2147483647.0));
    }
};

// The rules' check values; a mismatch means the run is not the workload.
void CheckDraws() {
    std::minstd_rand r(12345);
    const unsigned long first[] = {595905495, 1558181227, 1498755989};
    for (unsigned long v : first)
        if (r() != v) {
            std::fprintf(stderr, "bench_crowd: random generator does not give the check values\n");
            std::exit(1);
        }
    auto soldierAndEnemy0 = [](int n, float& sx, float& sz, float& ex, float& ez) {
        Draws d;
        for (int i = 0; i < n; ++i) {
            float x = d.Uniform(-9.5, 9.5), z = d.Uniform(0, 10);
            if (i == 0) sx = x, sz = z;
        }
        ex = d.Uniform(-9.5, 9.5);
        ez = d.Uniform(30, 40);
    };
    float sx, sz, ex, ez;
    soldierAndEnemy0(250, sx, sz, ex, ez);
    const bool ok250 = std::abs(sx + 4.227688f) < 1e-5f && std::abs(sz - 7.255847f) < 1e-5f &&
                       std::abs(ex - 0.234008f) < 1e-5f && std::abs(ez - 30.159737f) < 1e-5f;
    soldierAndEnemy0(2000, sx, sz, ex, ez);
    const bool ok2000 = std::abs(ex - 1.975882f) < 1e-5f && std::abs(ez - 33.837444f) < 1e-5f;
    if (!ok250 || !ok2000) {
        std::fprintf(stderr, "bench_crowd: start positions do not match the check values\n");
        std::exit(1);
    }
}

struct Crowd;

// Which agent an object is.
struct AgentTag : Component {
    bool enemy;
    int index;
    AgentTag(bool e, int i) : enemy(e), index(i) {}
};

// On each sphere's object: counts its enters and exits and starts blows.
struct SphereWatch : Component {
    Crowd* crowd;
    bool enemy;
    int index;
    SphereWatch(Crowd* c, bool e, int i) : crowd(c), enemy(e), index(i) {}
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

struct Blow {
    int dueFrame;
    int soldier, enemy;
    uint32_t identity;   // the enemy's identity when the blow started
    uint32_t enterSerial;  // the enter that started it
};

struct Agent {
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;
    int target = -1;               // index of the other side's agent, or -1
    uint32_t targetIdentity = 0;   // soldiers: the enemy's identity when chosen
    uint32_t identity = 0;         // enemies: bumps at each death
};

struct Crowd {
    Engine engine;
    Draws draws;
    std::vector<Agent> soldiers, enemies;
    // Per (soldier, enemy): the serial of the enter that put the enemy's body in
    // the soldier's sphere, 0 while it is outside.
    std::vector<uint32_t> inside;
    uint32_t nextSerial = 1;
    std::vector<Blow> blows;  // in the order they were started
    size_t nextBlow = 0;
    int frame = 0;
    bool measuring = false;
    long long kills = 0, blowsStarted = 0, triggerEvents = 0;
    long long overlaps = 0;  // (sphere, other body) overlaps now
    double overlapSum = 0;

    Crowd(int n, bool upright) {
        Physics::ResetSettings();
        Physics::SetGravity(Vec3(0, -9.8f, 0));
        Layers::Define(kAgentLayer, "Agent");
        Layers::Define(kReachLayer, "Reach");
        Physics::IgnoreLayerTriggers(kReachLayer, kReachLayer);  // spheres do not report spheres
        Physics::IgnoreLayerTriggers(kReachLayer, 0);            // nor the ground
        GameObject* ground = GameObject::Create("ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 20));
        ground->AddComponent<BoxCollider>()->SetSize(Vec3(100, 1, 100));

        soldiers.resize(static_cast<size_t>(n));
        enemies.resize(kEnemies);
        for (int i = 0; i < n; ++i) {
            const float x = draws.Uniform(-9.5, 9.5), z = draws.Uniform(0, 10);
            Make(soldiers[static_cast<size_t>(i)], false, i, Vec3(x, 0.5f, z), upright);
        }
        for (int i = 0; i < kEnemies; ++i) {
            const float x = draws.Uniform(-9.5, 9.5), z = draws.Uniform(30, 40);
            Make(enemies[static_cast<size_t>(i)], true, i, Vec3(x, 0.5f, z), upright);
        }
        inside.assign(static_cast<size_t>(n) * kEnemies, 0);
        blows.reserve(1 << 16);
    }

    void Make(Agent& a, bool enemy, int index, const Vec3& at, bool upright) {
        GameObject* go = GameObject::Create(enemy ? "enemy" : "soldier");
        go->SetLayer(kAgentLayer);
        go->transform().SetPosition(at);
        go->AddComponent<AgentTag>(enemy, index);
        a.body = go->AddComponent<Rigidbody>();
        a.body->SetConstraints(RigidbodyConstraints::FreezeRotation |
                               (upright ? RigidbodyConstraints::FreezePositionY : 0));
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.0f);
        GameObject* reach = GameObject::Create("reach");
        reach->SetLayer(kReachLayer);
        reach->transform().SetParent(&go->transform(), false);
        auto* sphere = reach->AddComponent<SphereCollider>();
        sphere->SetRadius(1.0f);
        sphere->SetTrigger(true);
        reach->AddComponent<SphereWatch>(this, enemy, index);
        a.object = go;
    }

    static float Distance2(const Vec3& a, const Vec3& b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return dx * dx + dz * dz;
    }

    // Frame f's logic, before its physics steps.
    void Logic() {
        // 1. Blows due now, in the order they started.
        while (nextBlow < blows.size() && blows[nextBlow].dueFrame == frame) {
            const Blow& b = blows[nextBlow++];
            Agent& e = enemies[static_cast<size_t>(b.enemy)];
            const uint32_t in = inside[static_cast<size_t>(b.soldier) * kEnemies + static_cast<size_t>(b.enemy)];
            if (e.identity != b.identity || in != b.enterSerial) continue;
            if (measuring) ++kills;
            ++e.identity;
            e.target = -1;
            const float x = draws.Uniform(-9.5, 9.5), z = draws.Uniform(30, 40);
            e.object->transform().SetPosition(Vec3(x, 0.5f, z));
            e.body->SetVelocity(Vec3(0));
        }
        // 2. One snapshot of positions.
        snapshotS.resize(soldiers.size());
        snapshotE.resize(enemies.size());
        for (size_t i = 0; i < soldiers.size(); ++i) snapshotS[i] = soldiers[i].object->transform().position();
        for (size_t i = 0; i < enemies.size(); ++i) snapshotE[i] = enemies[i].object->transform().position();
        // 3. Soldiers, 4. enemies: choose, step.
        stepS.resize(soldiers.size());
        stepE.resize(enemies.size());
        for (size_t i = 0; i < soldiers.size(); ++i) {
            Agent& s = soldiers[i];
            if (s.target < 0 || enemies[static_cast<size_t>(s.target)].identity != s.targetIdentity) {
                s.target = Nearest(snapshotS[i], snapshotE);
                s.targetIdentity = enemies[static_cast<size_t>(s.target)].identity;
            }
            stepS[i] = StepToward(snapshotS[i], snapshotE[static_cast<size_t>(s.target)], kSoldierStep);
        }
        for (size_t i = 0; i < enemies.size(); ++i) {
            Agent& e = enemies[i];
            if (e.target < 0) e.target = Nearest(snapshotE[i], snapshotS);
            stepE[i] = StepToward(snapshotE[i], snapshotS[static_cast<size_t>(e.target)], kEnemyStep);
        }
        // 5. Move: a teleport, height unchanged, velocity zero.
        for (size_t i = 0; i < soldiers.size(); ++i) Move(soldiers[i], snapshotS[i] + stepS[i]);
        for (size_t i = 0; i < enemies.size(); ++i) Move(enemies[i], snapshotE[i] + stepE[i]);
    }

    static int Nearest(const Vec3& from, const std::vector<Vec3>& to) {
        int best = 0;
        float bestD = Distance2(from, to[0]);
        for (size_t j = 1; j < to.size(); ++j) {
            const float d = Distance2(from, to[j]);
            if (d < bestD) {
                bestD = d;
                best = static_cast<int>(j);
            }
        }
        return best;
    }

    static Vec3 StepToward(const Vec3& from, const Vec3& to, float maxStep) {
        const Vec3 d(to.x - from.x, 0, to.z - from.z);
        const float len = glm::length(d);
        if (len <= maxStep) return d;  // land on the target, never past it
        return d * (maxStep / len);
    }

    static void Move(Agent& a, const Vec3& p) {
        a.object->transform().SetPosition(p);
        a.body->SetVelocity(Vec3(0));
    }

    void RunFrame() {
        ++frame;
        Logic();
        engine.RunFrame(1.0f / 60);
        if (measuring) overlapSum += static_cast<double>(overlaps);
    }

    std::vector<Vec3> snapshotS, snapshotE, stepS, stepE;
};

void SphereWatch::OnTriggerEnter(Collider& other) {
    auto* tag = other.gameObject().GetComponent<AgentTag>();
    if (!tag) return;
    ++crowd->overlaps;
    if (crowd->measuring) ++crowd->triggerEvents;
    if (enemy || !tag->enemy) return;
    // An enemy body entered this soldier's sphere: a blow lands 60 frames after
    // the frame this enter came before.
    const uint32_t serial = crowd->nextSerial++;
    crowd->inside[static_cast<size_t>(index) * kEnemies + static_cast<size_t>(tag->index)] = serial;
    crowd->blows.push_back({crowd->frame + 1 + kBlowDelayFrames, index, tag->index,
                            crowd->enemies[static_cast<size_t>(tag->index)].identity, serial});
    if (crowd->measuring) ++crowd->blowsStarted;
}

void SphereWatch::OnTriggerExit(Collider& other) {
    auto* tag = other.gameObject().GetComponent<AgentTag>();
    if (!tag) return;
    --crowd->overlaps;
    if (crowd->measuring) ++crowd->triggerEvents;
    if (!enemy && tag->enemy)
        crowd->inside[static_cast<size_t>(index) * kEnemies + static_cast<size_t>(tag->index)] = 0;
}

long PeakResidentKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void Run(benchmark::State& state, bool upright) {
    const int n = static_cast<int>(state.range(0));
    double kills = 0, blows = 0, events = 0, overlaps = 0;
    for (auto _ : state) {
        Crowd crowd(n, upright);
        for (int f = 0; f < kWarmupFrames; ++f) crowd.RunFrame();
        crowd.measuring = true;
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kMeasuredFrames; ++f) crowd.RunFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds / kMeasuredFrames);  // reported per frame
        kills = static_cast<double>(crowd.kills);
        blows = static_cast<double>(crowd.blowsStarted);
        events = static_cast<double>(crowd.triggerEvents);
        // Own bodies, which our layer never reports, are inside their spheres throughout.
        overlaps = crowd.overlapSum / kMeasuredFrames + n + kEnemies;
    }
    state.counters["kills"] = kills;
    state.counters["blows"] = blows;
    state.counters["triggerEvents"] = events;
    state.counters["meanOverlaps"] = overlaps;
    state.counters["peakRssMiB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
}

void Crowd_(benchmark::State& state) { Run(state, false); }
void CrowdUpright(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(Crowd_)->Name("Crowd")->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Repetitions(3)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
BENCHMARK(CrowdUpright)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Iterations(1)->Repetitions(3)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    CheckDraws();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
