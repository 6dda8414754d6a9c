// One frame of the animation stage with N characters running a looping clip on
// the characters' skeleton (a root, the pelvis, the spine with the neck and head
// and both upper arms, both thighs: nine bones in a tree, eight of them rotated,
// the pelvis bobbing), one event a loop. After the stage every bone's world matrix
// is read, as the renderer does to place the parts hung on it; "world_matrices"
// counts those a frame.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <iterator>
#include <map>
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

// Bone, parent (the root is "Bip001").
const char* kBones[][2] = {{"Bip001 Pelvis", "Bip001"},           {"Bip001 Spine", "Bip001 Pelvis"},
                           {"Bip001 Neck", "Bip001 Spine"},       {"Bip001 Head", "Bip001 Neck"},
                           {"Bip001 L UpperArm", "Bip001 Spine"}, {"Bip001 R UpperArm", "Bip001 Spine"},
                           {"Bip001 L Thigh", "Bip001 Pelvis"},   {"Bip001 R Thigh", "Bip001 Pelvis"}};
constexpr int kBoneCount = 1 + static_cast<int>(std::size(kBones));

nlohmann::json RunController() {
    nlohmann::json tracks = nlohmann::json::array();
    tracks.push_back({{"target", "Bip001 Pelvis"}, {"position", {{0, 0, 1, 0}, {0.2, 0, 1.1, 0}, {0.4, 0, 1, 0}}}});
    for (const auto& bone : kBones)
        tracks.push_back({{"target", bone[0]},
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
    std::vector<ink::Transform*> bones;
    for (int i = 0; i < n; ++i) {
        ink::GameObject* root = ink::GameObject::Create("soldier");
        ink::GameObject* hips = ink::GameObject::Create("Bip001");
        hips->transform().SetParent(&root->transform(), false);
        std::map<std::string, ink::Transform*> byName{{"Bip001", &hips->transform()}};
        bones.push_back(&hips->transform());
        for (const auto& bone : kBones) {
            ink::GameObject* b = ink::GameObject::Create(bone[0]);
            b->transform().SetParent(byName.at(bone[1]), false);
            byName[bone[0]] = &b->transform();
            bones.push_back(&b->transform());
        }
        root->AddComponent<Feet>();
        root->AddComponent<ink::Animator>()->SetController(controller);
    }
    engine.RunFrame(1.0f / 60);  // binds the targets; the frame time stays 1/60 s
    auto& system = engine.System<ink::AnimatorSystem>();
    for (auto _ : state) {
        system.OnAnimate();
        float sum = 0;
        for (ink::Transform* t : bones) sum += t->localToWorldMatrix()[3][1];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["world_matrices"] = static_cast<double>(bones.size());
    state.counters["bones_a_figure"] = kBoneCount;
}
BENCHMARK(BM_AnimateStage)->Arg(100)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
