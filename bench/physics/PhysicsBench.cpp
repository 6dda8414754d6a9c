// One fixed physics step plus event collection and delivery, with N soldiers
// and 70 enemies crowding a 20 x 40 m field: every soldier an upright capsule
// (r 0.3, height 1) frozen in height and tilt, carrying a reach trigger
// (sphere r 1), moved by game code toward the nearest enemy before each step,
// with the game's matrix (reaches never report their own side).
//
//   bench_physics --benchmark_filter=Step
// Counters: allocs (heap allocations per warm step, Bullet's included),
// trigger pairs, contact pairs, crowd pairs and trigger events of the step.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "AllocationCounter.h"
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
constexpr int kSoldierLayer = 8, kEnemyLayer = 9;

GameObject* Agent(const Vec3& at, int layer) {
    GameObject* go = GameObject::Create(layer == kSoldierLayer ? "Soldier" : "Enemy");
    go->SetLayer(layer);
    go->transform().SetPosition(at);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    go->AddComponent<SphereCollider>()->SetRadius(1.0f);
    go->GetComponent<SphereCollider>()->SetTrigger(true);
    auto* body = go->AddComponent<CapsuleCollider>();
    body->SetRadius(0.3f);
    body->SetHeight(1.0f);
    return go;
}

struct Field {
    Engine engine;
    std::vector<GameObject*> soldiers, enemies;
    std::vector<Rigidbody*> bodies;
    PhysicsWorld* physics = nullptr;

    explicit Field(int n) {
        Physics::ResetSettings();
        Layers::Define(kSoldierLayer, "Soldier");
        Layers::Define(kEnemyLayer, "Enemy");
        Physics::IgnoreLayerTriggers(kSoldierLayer, kSoldierLayer);
        Physics::IgnoreLayerTriggers(kEnemyLayer, kEnemyLayer);
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> x(-10, 10), z(0, 40);
        for (int i = 0; i < kEnemies; ++i) enemies.push_back(Agent(Vec3(x(rng), 0.5f, z(rng)), kEnemyLayer));
        for (int i = 0; i < n; ++i) {
            soldiers.push_back(Agent(Vec3(x(rng), 0.5f, z(rng)), kSoldierLayer));
            bodies.push_back(soldiers.back()->GetComponent<Rigidbody>());
        }
        physics = &engine.System<PhysicsWorld>();
    }

    // What the game does each frame: walk toward the nearest enemy at 2 m/s
    // (a 60 Hz frame), velocity zeroed.
    void Move() {
        for (size_t i = 0; i < soldiers.size(); ++i) {
            Transform& t = soldiers[i]->transform();
            const Vec3 p = t.position();
            float best = 1e30f;
            Vec3 target = p;
            for (GameObject* e : enemies) {
                const Vec3 q = e->transform().position();
                const float d = (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
                if (d < best) {
                    best = d;
                    target = q;
                }
            }
            t.SetPosition(math::MoveTowards(p, Vec3(target.x, p.y, target.z), 2.0f / 60));
            bodies[i]->SetVelocity(Vec3(0));
        }
    }
};

void Step(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (int i = 0; i < 150; ++i) {  // three seconds in: the crowds have formed
        field.Move();
        field.physics->OnFixedStep(0.02f);
    }
    long long allocations = 0;
    double triggerPairs = 0, contactPairs = 0, crowdPairs = 0, events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Move();
        const long long before = HeapAllocationCount();
        state.ResumeTiming();
        field.physics->OnFixedStep(0.02f);
        state.PauseTiming();
        allocations += HeapAllocationCount() - before;
        const auto& s = field.physics->stats();
        triggerPairs += s.triggerPairs;
        contactPairs += s.contactPairs;
        crowdPairs += s.crowdPairs;
        events += s.triggerEvents;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(allocations) / n;
    state.counters["triggerPairs"] = triggerPairs / n;
    state.counters["contactPairs"] = contactPairs / n;
    state.counters["crowdPairs"] = crowdPairs / n;
    state.counters["triggerEvents"] = events / n;
}

}  // namespace

BENCHMARK(Step)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true)->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
