/*
 * Gives each test a fresh engine over the repository's assets and turns asset faults into a list
 * of messages. SetUp prepares component types, layers and physics settings before it creates the
 * engine, and TearDown drops the engine before it resets the settings and the cache. Template
 * loads a prefab and Spawn instantiates it; both capture the log meanwhile and copy what matters
 * into the caller's Problems. The free functions search template data or live objects and record
 * nothing: a failed search gives null, zero or a default.
 */
#include "tests/src/content/ContentFixture.h"

#include <functional>

#include "engine/anim/AnimComponents.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/ui/UIComponents.h"

namespace content {

std::string Problems::Report() const {
    std::string s = std::to_string(list_.size()) + " problem(s):";
    for (const auto& p : list_) s += "\n  " + p;
    return s;
}

void ContentTest::SetUp() {
    // Static because gtest builds a new fixture object for each test; a member would start as
    // false every time and the types would be registered again.
    static bool registered = false;
    if (!registered) {
        ink::RegisterPhysicsComponents();
        ink::RegisterRenderComponents();
        ink::RegisterAnimComponents();
        ink::RegisterUIComponents();
        ink::RegisterNavComponents();
        registered = true;
    }
    ink::Resources::SetRoot(INK_TEST_ASSETS);
    ink::Layers::ResetToBuiltIn();
    // Templates name the game's layers, so the layer settings come first.
    ASSERT_TRUE(ink::Physics::LoadSettingsResource("Settings/Physics")) << "assets/Settings/Physics.json";
    engine_ = std::make_unique<ink::Engine>();
}

void ContentTest::TearDown() {
    // The engine goes first, while the settings and resources it ran with are still in place.
    engine_.reset();
    ink::Physics::ResetSettings();
    ink::Resources::ClearCache();
}

std::shared_ptr<ink::Prefab> ContentTest::Template(std::string_view path, Problems& problems) {
    ink::LogCapture log;
    auto p = ink::Resources::Load<ink::Prefab>(path);
    if (!p) {
        std::string why;
        for (const auto& l : log.lines()) why += " " + l.text;
        problems.Add(std::string(path) + ": no template" + (why.empty() ? "" : " (" + why + ")"));
    }
    return p;
}

ink::GameObject* ContentTest::Spawn(const ink::Prefab& prefab, Problems& problems) {
    ink::LogCapture log;
    ink::GameObject* go = ink::Instantiate(prefab);
    for (const auto& l : log.lines()) {
        // Warnings count as problems too; lines of other levels are dropped.
        if (l.level != ink::LogLevel::Error && l.level != ink::LogLevel::Warning) continue;
        // "... names an unknown component type \"X\"" for the game's own types is expected here.
        auto at = l.text.find("unknown component type \"");
        if (at != std::string::npos) {
            // The searched text is 24 characters long, quote included, so `start` is the first
            // letter of the type name. For "MainWindow" in quotes, `end - start` is 10.
            auto start = at + 24;
            auto end = l.text.find('"', start);
            if (IsGameComponentType(l.text.substr(start, end - start))) continue;
        }
        problems.Add(prefab.path() + ": " + l.text);
    }
    return go;
}

ink::GameObject* ContentTest::Spawn(std::string_view path, Problems& problems) {
    auto p = Template(path, problems);
    return p ? Spawn(*p, problems) : nullptr;
}

// Takes one name off the path per round: "we/King" looks for "we" under the root, then "King"
// under that. An empty path returns the root itself, a missing step returns null, and among
// children of the same name the first wins.
const ink::ObjectDesc* Child(const ink::ObjectDesc& root, std::string_view path) {
    const ink::ObjectDesc* at = &root;
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const ink::ObjectDesc* next = nullptr;
        for (const auto& c : at->children)
            if (c.name == name) {
                next = &c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

// The root's own name is not compared. A direct child wins over a deeper match, even one under an
// earlier sibling.
const ink::ObjectDesc* FindRecursive(const ink::ObjectDesc& root, std::string_view name) {
    if (const auto* d = Child(root, name)) return d;
    for (const auto& c : root.children)
        if (const auto* d = FindRecursive(c, name)) return d;
    return nullptr;
}

const ink::ObjectDesc::ComponentDesc* Component(const ink::ObjectDesc& desc, std::string_view type) {
    for (const auto& c : desc.components)
        if (c.type == type) return &c;
    return nullptr;
}

int ComponentCount(const ink::ObjectDesc& desc, std::string_view type) {
    int n = 0;
    for (const auto& c : desc.components) n += c.type == type;
    return n;
}

void ForEachDesc(const ink::ObjectDesc& root, const std::function<void(const ink::ObjectDesc&)>& fn) {
    fn(root);
    for (const auto& c : root.children) ForEachDesc(c, fn);
}

// The same search order as FindRecursive, but over live objects.
ink::GameObject* FindObjectRecursive(ink::GameObject& root, std::string_view name) {
    if (ink::Transform* t = root.transform().Find(name)) return &t->gameObject();
    for (ink::Transform* c : root.transform().children())
        if (ink::GameObject* g = FindObjectRecursive(c->gameObject(), name)) return g;
    return nullptr;
}

SceneCamera FindSceneCamera() {
    SceneCamera c;
    auto scene = ink::Resources::Load<ink::SceneAsset>("Scenes/Main");
    if (!scene) return c;
    // Only top-level objects are looked at, and with several matches the last one wins.
    for (const auto& d : scene->objects) {
        const auto* cam = Component(d, "Camera");
        if (d.tag != "MainCamera" || !cam) continue;
        c.found = true;
        c.rotation = d.rotation;
        c.fieldOfView = cam->fields.value("fieldOfView", 60.0f);
    }
    return c;
}

ink::Camera* MakeSceneCamera(const SceneCamera& scene, const ink::Vec3& position) {
    ink::Screen::SetSize(540, 960);
    ink::GameObject* go = ink::GameObject::Create("Camera");
    auto* cam = go->AddComponent<ink::Camera>();
    cam->fieldOfView = scene.fieldOfView;
    go->transform().SetPositionAndRotation(position, scene.rotation);
    return cam;
}

// Names must match exactly. A game type missing from this list makes Spawn report its unknown-type
// message as a problem.
bool IsGameComponentType(std::string_view type) {
    static const char* const kTypes[] = {
        "WindowInfo",     "UIRootTwoD",    "AnimCallBack1", "LoadingWindow", "MainWindow", "BattleWindow",
        "GameOverWindow", "SettingWindow", "PauseWindow",   "ShopWindow",    "SignWindow",
    };
    for (const char* t : kTypes)
        if (type == t) return true;
    return false;
}

}  // namespace content
