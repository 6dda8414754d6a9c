// inklegion_shot: renders the game's content as a player sees it, for the
// screenshots under docs/screenshots/. It stages a moment of a battle from the
// assets alone (environment, a level layout, start points, coins and gates laid
// out by the placement rules, a drawn stroke with its soldiers, a wave of
// enemies, the king, the battle screen) and saves what the camera shows.
//
//   inklegion_shot --assets assets --out-dir docs/screenshots
//
// Views: "level<N>-phase1.png" (layout N from "CameraPos1"), "boss-arena.png"
// (layout 1's final stretch from its last camera point), "houses.png" (after the
// door burst, from "CameraMovePos"). The screens around a battle are taken
// from the running game instead (docs/screenshots/README.md). Runs without a
// display through SDL's offscreen driver.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Window.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "src/game/gates/PointLayout.h"

namespace {

using ink::GameObject;
using ink::Vec3;

constexpr float kFrame = 1.0f / 60;

GameObject* Spawn(const std::string& path, const Vec3& pos, const ink::Quat& rot) {
    auto t = ink::Resources::Load<ink::Prefab>(path);
    if (!t) {
        std::fprintf(stderr, "inklegion_shot: no template %s\n", path.c_str());
        return nullptr;
    }
    return ink::Instantiate(*t, pos, rot);
}

GameObject* SpawnAsIs(const std::string& path) {
    auto t = ink::Resources::Load<ink::Prefab>(path);
    return t ? ink::Instantiate(*t) : nullptr;
}

GameObject* FindDeep(GameObject& root, const std::string& name) {
    if (ink::Transform* t = root.transform().Find(name)) return &t->gameObject();
    for (ink::Transform* c : root.transform().children())
        if (GameObject* g = FindDeep(c->gameObject(), name)) return g;
    return nullptr;
}

using gates::AreaOf;

// The four frame lines as the drawing area builds them; `stretch` moves the far
// ends 9.6 forward, as at the end of the final stretch.
void FrameLines(const gates::DrawArea& a, bool stretch) {
    auto line = [](const Vec3& at, const Vec3& along, const Vec3& farShift, bool shiftBoth) {
        GameObject* go = Spawn("Prefab/RangeLine", {0, 0, 0}, ink::math::Identity());
        auto* r = go->GetComponent<ink::LineRenderer>();
        r->startWidth = 0.3f;
        Vec3 p0 = at + Vec3(-1, 1.9f, -1.23f);
        r->SetPositions({p0 + (shiftBoth ? farShift : Vec3(0)), p0 + along + farShift});
    };
    const Vec3 s = a.startPoint, z(0);
    const Vec3 shift = stretch ? Vec3(0, 0, 9.6f) : z;
    line(s + Vec3(0, 0.3f, 0), {0, 0, 9.6f}, shift, false);
    line(s + Vec3(0, 0.3f, 0.1f), {8.3f, 0, 0}, z, false);
    line(s + Vec3(a.width + 2, 0.3f, 0), {0, 0, 9.6f}, shift, false);
    line(s + Vec3(0, 0.3f, a.depth + 0.1f + 2), {8.3f, 0, 0}, shift, true);
}

// Start points, coins and gates of one random layout, placed as the gate manager does.
gates::PointLayout LayOut(const gates::DrawArea& area, int coins, uint64_t seed) {
    ink::Random::InitState(seed);
    gates::RandomSource random = gates::RandomSource::Engine();
    gates::PointCounts counts;
    counts.coinCount = coins;
    gates::PointLayout l;
    // A layout with a doubling gate shows every kind of gate at once.
    do l = gates::LayOut(area, counts, random);
    while (l.doublingRoll != 0);
    for (const auto& p : l.startPoints) Spawn("Prefab/DrawPoint", p.position, ink::math::Euler(90, 0, 0));
    for (const auto& c : l.coins) Spawn("Prefab/Coin", c.position, ink::math::Euler(-90, 0, c.spin));
    for (const auto& g : l.gates) {
        const char* name = g.kind == gates::GateKind::Multiplication ? "X2"
                           : g.kind == gates::GateKind::Halve        ? "÷2"
                           : g.kind == gates::GateKind::Plus5        ? "+5"
                           : g.kind == gates::GateKind::Plus10       ? "+10"
                                                                     : "-10";
        Spawn(std::string("Prefab/") + name, g.position, ink::math::Euler(90, 0, 0));
    }
    return l;
}

// A stroke from one start point to the other, bowing sideways through the area,
// sampled every 0.05 like the drawing; returns its points.
std::vector<Vec3> Stroke(const Vec3& from, const Vec3& to, float bow, float y) {
    std::vector<Vec3> pts;
    Vec3 d = to - from;
    Vec3 side = glm::normalize(Vec3(-d.z, 0, d.x));
    int n = std::max(2, static_cast<int>(glm::length(d) / 0.05f));
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        Vec3 p = from + d * t + side * (bow * std::sin(t * ink::math::kPi));
        p.y = y;
        pts.push_back(p);
    }
    GameObject* go = GameObject::Create("Stroke");
    auto* r = go->AddComponent<ink::LineRenderer>();
    r->sharedMaterial = ink::Resources::Load<ink::Material>("Materials/Trail");
    r->startWidth = r->endWidth = 0.4f;
    r->numCapVertices = r->numCornerVertices = 2;
    r->SetPositions(pts);
    return pts;
}

GameObject* Soldier(const Vec3& at, float yaw, bool running) {
    GameObject* s = Spawn("Prefab/SoldierItem", at, ink::math::Euler(0, yaw, 0));
    if (!s) return nullptr;
    s->transform().SetLocalScale(Vec3(0.85f));
    s->GetComponent<ink::Animator>()->SetBool("Move", running);
    return s;
}

void Wave(GameObject& level, int phase, int count, uint64_t seed) {
    ink::Transform* birth = level.transform().Find("EnemyBirthRange" + std::to_string(phase));
    ink::Random::InitState(seed);
    Vec3 p = birth->position();
    for (int i = 0; i < count; ++i) {
        float x = ink::Random::Range(p.x - 3.5f, p.x + 3.5f), z = ink::Random::Range(p.z - 2.75f, p.z + 2.75f);
        GameObject* e = Spawn("Prefab/EnemyItem", {x, p.y + 0.2f, z}, ink::math::Euler(0, 180, 0));
        if (e && i % 3 == 0) e->GetComponent<ink::Animator>()->SetBool("Move", true);
    }
}

// A window template on a screen-sized canvas of its own (the window manager's
// layer canvases are the game's).
GameObject* ShowWindow(const std::string& name) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ink::RectTransform>();
    canvas->AddComponent<ink::Canvas>();
    canvas->AddComponent<ink::CanvasScaler>();
    GameObject* win = SpawnAsIs("ui/Win_" + name);
    if (win) win->transform().SetParent(&canvas->transform(), false);
    return win;
}

// The battle screen with sample numbers.
void Hud(int soldiers, int enemies, int gold, float kingHp) {
    GameObject* win = ShowWindow("BattleWindow");
    if (!win) return;
    auto set = [&](const char* path, const std::string& v) {
        if (ink::Transform* t = win->transform().Find(path)) t->gameObject().GetComponent<ink::Text>()->SetText(v);
    };
    set("imgSoldier/txtSoldierCount", std::to_string(soldiers));
    set("imgEnemy/txtEnemyCount", std::to_string(enemies));
    set("fraction/txtGold", std::to_string(gold));
    win->transform().Find("imgKingHP")->gameObject().GetComponent<ink::Image>()->SetFillAmount(kingHp);
}

// The first scene's camera and light, as the game has them; the camera is moved
// to a camera point of the layout and keeps the scene's rotation, as in the game.
ink::Camera* MainCamera(GameObject& level, const std::string& point) {
    auto scene = ink::Resources::Load<ink::SceneAsset>("Scenes/Main");
    if (scene)
        for (const ink::ObjectDesc& d : scene->objects) {
            if (d.name == "Launch") continue;  // the game's start-up, not linked here
            ink::Prefab p;
            p.root = d;
            ink::Instantiate(p);
        }
    ink::Camera* cam = ink::Camera::main();
    if (!cam) {
        std::fprintf(stderr, "inklegion_shot: Scenes/Main has no camera\n");
        cam = GameObject::Create("Main Camera")->AddComponent<ink::Camera>();
    }
    cam->transform().SetPosition(level.transform().Find(point)->position());
    return cam;
}

void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) ink::Engine::Current().RunFrame(kFrame);
}

// Layout n, phase 1: a stroke just drawn, its soldiers popping up on it, the wave waiting.
void PhaseOne(int n) {
    SpawnAsIs("Prefab/Env");
    GameObject* level = SpawnAsIs("Prefab/Level" + std::to_string(n));
    GameObject* range = FindDeep(*level, "DrawRange1");
    gates::DrawArea area = AreaOf(*range);
    FrameLines(area, false);
    gates::PointLayout l = LayOut(area, 2, 40 + static_cast<uint64_t>(n));
    Vec3 a = l.startPoints[0].position, b = l.startPoints[1].position;
    if (a.z > b.z) std::swap(a, b);
    std::vector<Vec3> pts = Stroke(a, b, 1.4f, 2.2f);
    // One soldier a unit along the line, over the first two thirds.
    for (size_t i = 20; i < pts.size() * 2 / 3; i += 20) Soldier(pts[i], 0, false);
    Wave(*level, 1, 10, 7 + static_cast<uint64_t>(n));
    MainCamera(*level, "CameraPos1");
    Hud(static_cast<int>(pts.size() * 2 / 3 / 20), 10, 0, 1.0f);
    Run(0.4f);
}

// Layout 1's final stretch: the doubled area with four coins, the final army
// running at the boss as it winds up its smash.
void BossArena() {
    SpawnAsIs("Prefab/Env");
    GameObject* level = SpawnAsIs("Prefab/Level1");
    GameObject* range = FindDeep(*level, "DrawRange2");
    ink::Transform* parent = level->transform().Find("DrawRangeParent");
    range->transform().SetParent(parent, true);
    parent->SetLocalScale({1, 1, 2});
    gates::DrawArea area = AreaOf(*range);
    FrameLines(area, true);
    gates::PointLayout l = LayOut(area, 4, 77);
    ink::Transform* king = level->transform().Find("we/King");
    king->SetPosition(level->transform().Find("KingPos2")->position());
    ink::Transform* bossPos = level->transform().Find("BossPos");
    GameObject* boss = Spawn("Prefab/Boss", bossPos->position(), bossPos->rotation());
    boss->GetComponent<ink::Animator>()->SetBool("SmashFloor", true);
    Vec3 a = l.startPoints[0].position, b = l.startPoints[1].position;
    Stroke(a, b, -1.2f, 2.2f);
    // The final army, spawned and now running at the boss.
    ink::Random::InitState(5);
    const Vec3 target = bossPos->position();
    int army = 0;
    for (; army < 26; ++army) {
        Vec3 p(ink::Random::Range(-2.8f, 2.8f), 2.2f, ink::Random::Range(target.z - 9.0f, target.z - 4.0f));
        Vec3 dir = target - p;
        Soldier(p, std::atan2(dir.x, dir.z) * ink::math::kRad2Deg, true);
    }
    MainCamera(*level, "CameraPos2");
    Hud(army, 0, 6, 0.625f);
    Run(0.55f);
}

// After the door burst: the pieces flying, the army running into the village.
void Houses() {
    GameObject* env = SpawnAsIs("Prefab/Env");
    GameObject* level = SpawnAsIs("Prefab/Level1");
    level->transform().Find("Door")->gameObject().SetActive(false);
    level->transform().Find("Door_root")->gameObject().SetActive(true);
    ink::Transform* houses = env->transform().Find("building-2/house");
    int k = 0;
    for (ink::Transform* h : houses->children()) {
        Vec3 spot = h->position() + h->forward() * 1.6f;
        Vec3 door = level->transform().Find("Door")->position();
        for (int i = 0; i < 3; ++i) {
            Vec3 p = door + (spot - door) * (0.35f + 0.2f * static_cast<float>(i)) + Vec3(0.3f * static_cast<float>(k % 3), 0, 0);
            Vec3 dir = spot - p;
            Soldier(p, std::atan2(dir.x, dir.z) * ink::math::kRad2Deg, true);
            ++k;
        }
    }
    Spawn("Prefab/Fx_GiftBox", houses->GetChild(1)->position() + houses->GetChild(1)->forward() * 2.7f + Vec3(0, 0.3f, 0),
          ink::math::Identity());
    MainCamera(*level, "CameraMovePos");
    Hud(18, 0, 21, 1.0f);
    Run(0.25f);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Renders the content screenshots of Ink Legion"};
    std::string assets = "assets", outDir = "docs/screenshots";
    int width = 540, height = 960;
    cli.add_option("--assets", assets, "The assets folder");
    cli.add_option("--out-dir", outDir, "Where the PNG files go");
    cli.add_option("--width", width, "Picture width in pixels");
    cli.add_option("--height", height, "Picture height in pixels");
    CLI11_PARSE(cli, argc, argv);

    ink::Resources::SetRoot(assets);
    ink::RegisterPhysicsComponents();
    ink::RegisterRenderComponents();
    ink::RegisterAnimComponents();
    ink::RegisterUIComponents();
    ink::RegisterNavComponents();
    if (!ink::Physics::LoadSettingsResource("Settings/Physics")) {
        std::fprintf(stderr, "inklegion_shot: cannot read %s/Settings/Physics.json\n", assets.c_str());
        return 1;
    }
    // The game's own components (windows, WindowInfo, ...) are not linked here: their
    // "unknown component type" lines would bury real problems, so those are dropped.
    ink::Log::SetConsole(false, false);
    ink::Log::AddSink([](ink::LogLevel level, std::string_view text) {
        if (level != ink::LogLevel::Info && text.find("unknown component type") == std::string_view::npos)
            std::fprintf(stderr, "%s\n", std::string(text).c_str());
    });

    ink::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.vsync = false;
    std::string error;
    if (!ink::Window::Open(wo, error)) {
        std::fprintf(stderr, "inklegion_shot: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(outDir);
    struct View {
        std::string file;
        void (*stage)();
    };
    const View views[] = {{"level1-phase1.png", [] { PhaseOne(1); }},
                          {"level2-phase1.png", [] { PhaseOne(2); }},
                          {"level3-phase1.png", [] { PhaseOne(3); }},
                          {"boss-arena.png", BossArena},
                          {"houses.png", Houses}};
    int code = 0;
    for (const View& v : views) {
        {
            ink::Engine engine;
            v.stage();
            ink::Window::PumpEvents();
            engine.RunFrame(kFrame);
            std::string file = (std::filesystem::path(outDir) / v.file).string();
            if (!ink::Window::SaveScreenshot(file, error)) {
                std::fprintf(stderr, "inklegion_shot: %s: %s\n", file.c_str(), error.c_str());
                code = 1;
            } else {
                std::printf("wrote %s\n", file.c_str());
            }
            ink::Window::Present();
        }
        ink::Resources::ClearCache();
    }
    ink::Window::Close();
    return code;
}
