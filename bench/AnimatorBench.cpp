// One frame of the animation stage with N characters running a looping clip on a
// 10-bone rigid-part skeleton (8 bones rotated, the pelvis bobbing), one event a loop.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

struct Feet : ink::Component {
    int steps = 0;
    void OnStep() { ++steps; }
};

const char* kBones[] = {"Bip001 Pelvis", "Bip001 Spine", "Bip001 Neck", "Bip001 Head", "Bip001 L Arm",
                        "Bip001 R Arm",  "Bip001 L Leg", "Bip001 R Leg", "Bip001 L Foot", "Bip001 R Foot"};

nlohmann::json RunController() {
    nlohmann::json tracks = nlohmann::json::array();
    tracks.push_back({{"target", "Bip001 Pelvis"}, {"position", {{0, 0, 1, 0}, {0.2, 0, 1.1, 0}, {0.4, 0, 1, 0}}}});
    for (int b = 2; b < 10; ++b)
        tracks.push_back({{"target", kBones[b]},
                          {"rotation", {{0, 0, 0, 0}, {0.1, 30, 0, 0}, {0.2, 0, 0, 0}, {0.3, -30, 0, 0}, {0.4, 0, 0, 0}}}});
    return {{"parameters", {{"Move", true}}},
            {"states", {{{"name", "Run"},
                         {"clip", {{"loop", true}, {"tracks", tracks}, {"events", {{{"time", 0.2}, {"function", "OnStep"}}}}}}}}}};
}

void BM_AnimateStage(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ink::Engine engine;
    ink::AnimationEvents::Register<Feet>("OnStep", &Feet::OnStep);
    auto controller = ink::AnimatorController::FromJson(RunController(), "bench");
    for (int i = 0; i < n; ++i) {
        ink::GameObject* root = ink::GameObject::Create("soldier");
        ink::Transform* parent = &root->transform();
        for (const char* bone : kBones) {
            ink::GameObject* b = ink::GameObject::Create(bone);
            b->transform().SetParent(parent, false);
            parent = &b->transform();
        }
        root->AddComponent<Feet>();
        root->AddComponent<ink::Animator>()->SetController(controller);
    }
    engine.RunFrame(1.0f / 60);  // binds the targets; the frame time stays 1/60 s
    auto& system = engine.System<ink::AnimatorSystem>();
    for (auto _ : state) system.OnAnimate();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimateStage)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
