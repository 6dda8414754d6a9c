#pragma once
// Shared set-up of the content check: the repository's assets, the engine's
// component types, the game's physics layers and one running engine. Helpers read
// templates as data (names, tags, layers, component types and fields) and collect
// every problem found, each naming the asset and the missing piece, so one run
// lists them all.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resources/Resource.h"
#include "engine/runtime/Engine.h"

namespace ink {
class Camera;
class GameObject;
class Transform;
}  // namespace ink

namespace content {

// Problems found by one test, printed together.
class Problems {
public:
    void Add(std::string message) { list_.push_back(std::move(message)); }
    // Adds `message` when `ok` is false; returns ok.
    bool Check(bool ok, std::string message) {
        if (!ok) Add(std::move(message));
        return ok;
    }
    bool empty() const { return list_.empty(); }
    std::string Report() const;

private:
    std::vector<std::string> list_;
};

#define EXPECT_NO_PROBLEMS(problems) EXPECT_TRUE((problems).empty()) << (problems).Report()

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A template, or nullptr with a problem recorded.
    std::shared_ptr<ink::Prefab> Template(std::string_view path, Problems& problems);
    // Instantiates a template at its own placement. Errors logged while doing so are
    // recorded as problems, except unknown component types that the game itself
    // defines (windows, WindowInfo, ...), which this check does not link.
    ink::GameObject* Spawn(const ink::Prefab& prefab, Problems& problems);
    ink::GameObject* Spawn(std::string_view path, Problems& problems);

    ink::Engine& engine() { return *engine_; }

private:
    std::unique_ptr<ink::Engine> engine_;
};

// Template data lookups. `path` is a "/" path of direct children.
const ink::ObjectDesc* Child(const ink::ObjectDesc& root, std::string_view path);
// The first descendant named `name`, direct children first, then each child's
// subtree in order (the game's recursive search).
const ink::ObjectDesc* FindRecursive(const ink::ObjectDesc& root, std::string_view name);
const ink::ObjectDesc::ComponentDesc* Component(const ink::ObjectDesc& desc, std::string_view type);
int ComponentCount(const ink::ObjectDesc& desc, std::string_view type);
// Every object of the tree, depth first.
void ForEachDesc(const ink::ObjectDesc& root, const std::function<void(const ink::ObjectDesc&)>& fn);

// Scene lookups.
ink::GameObject* FindObjectRecursive(ink::GameObject& root, std::string_view name);

// The main camera of the first scene (assets/Scenes/Main): the game moves it
// between the layouts' camera points and never turns it.
struct SceneCamera {
    bool found = false;
    ink::Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;
};
SceneCamera FindSceneCamera();
// A Camera component on a new object, looking as the scene camera does, placed at
// `position`. Screen 540 x 960 (9:16).
ink::Camera* MakeSceneCamera(const SceneCamera& scene, const ink::Vec3& position);

// Game component types the templates name but this check does not link.
bool IsGameComponentType(std::string_view type);

}  // namespace content
